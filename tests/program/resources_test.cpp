// What Explorer, the taskbar and the loader read from koch.exe, read back through Windows' own
// calls: the icon at each size, the version information, and the manifest's settings.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Maps the program's file anew for each test and unmaps it afterwards. The icon and manifest tests
// read through this mapping, while the version test hands the file's path to the version calls
// instead.
class resources : public testing::Test {
protected:
    void SetUp() override {
        // Loaded as data, so none of the program's code runs and its imports are not resolved;
        // only its resources can be looked up.
        m_exe = LoadLibraryExA(KOCH_EXE, nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_exe, nullptr) << KOCH_EXE << ": error " << GetLastError();
    }
    void TearDown() override {
        // TearDown runs even after the assertion in SetUp has failed, so the handle may still be
        // null here.
        if (m_exe != nullptr)
            FreeLibrary(m_exe);
    }

    // Returns a copy of the resource's bytes, which stays valid after the module is freed, or an
    // empty string when there is no such resource.
    std::string resource(LPCSTR type, LPCSTR name) {
        HRSRC found = FindResourceA(m_exe, name, type);
        if (found == nullptr)
            return {};
        HGLOBAL loaded = LoadResource(m_exe, found);
        const char* bytes = static_cast<const char*>(LockResource(loaded));
        // The length has to come from the resource itself: the bytes may include zeros and need no
        // terminator.
        return std::string(bytes, SizeofResource(m_exe, found));
    }

    HMODULE m_exe = nullptr;
};

TEST_F(resources, the_icon_comes_at_each_size_the_shell_asks_for) {
    const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEA(1));
    // The group: a 6-byte header with the count, then 14 bytes per picture, the width first
    // (0 meaning 256).
    ASSERT_GE(group.size(), 6u) << "no icon group 1";
    // The count is two bytes, low one first: 5 and 0 give 5 | 0 << 8 = 5. The casts keep a byte
    // above 127 from turning negative.
    const int count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5])
                                                                 << 8;
    // Five pictures make 6 + 14 * 5 = 76 bytes. The exact match also keeps the indexing below
    // within the string.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::set<int> widths;
    for (int i = 0; i < count; ++i) {
        const int w = static_cast<unsigned char>(group[6 + 14 * i]);
        widths.insert(w == 0 ? 256 : w);
    }
    EXPECT_EQ(widths, (std::set<int>{16, 24, 32, 48, 256}));
}

TEST_F(resources, the_version_is_the_project_s) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(KOCH_EXE, &ignored);
    ASSERT_NE(size, 0u) << "no version information";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(KOCH_EXE, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two 16-bit numbers, so 1.2.3 is stored as 0x00010002 and 0x00030000. The
    // fourth number, the low word of the second half, is left out of the text.
    const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(version, KOCH_VERSION);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    const struct {
        const char* name;
        std::string value;
    } texts[] = {
        {"FileVersion", KOCH_VERSION},
        {"ProductVersion", KOCH_VERSION},
        {"ProductName", "koch"},
        {"OriginalFilename", "koch.exe"},
        {"LegalCopyright", "Copyright (c) 2026 the koch authors, MIT License"},
    };
    for (const auto& t : texts) {
        char* value = nullptr;
        const std::string key = std::string("\\StringFileInfo\\040904B0\\") + t.name;
        // The pointer returned leads into info, so the buffer must outlive its use.
        ASSERT_TRUE(
            VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
            << t.name;
        EXPECT_EQ(std::string(value), t.value) << t.name;
    }
}

TEST_F(resources, the_manifest_asks_for_the_display_s_density_and_utf8) {
    const std::string manifest = resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    ASSERT_FALSE(manifest.empty()) << "no manifest that the loader reads";
    // These are compared as plain text, so different spacing or quoting in the manifest fails the
    // test even where the XML means the same. The first stops before a closing tag and so allows
    // further values after PerMonitorV2.
    for (const char* wanted : {
             "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
             "PerMonitorV2",
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm<",
             ">UTF-8</activeCodePage>",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", // Windows 10 and 11
         })
        EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
}

} // namespace
