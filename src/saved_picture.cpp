/*
 * Finds out whether a path can be written by opening it for appending, and gives the reason as
 * text when it cannot.
 */
#include "saved_picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string saved_picture::refusal(const std::string& path) {
    if (path.empty())
        return "the file name is empty";
    // With an error code, status reports failure without throwing.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status))
        return "it is a directory";
    // Asked before fopen, which would itself create the file.
    const bool existed = std::filesystem::exists(status);
    // Appending creates a missing file and leaves an existing one as it is.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        return errno != 0 ? std::strerror(errno) : "it cannot be opened for writing";
    std::fclose(file);
    if (!existed)
        std::remove(path.c_str());
    return "";
}
