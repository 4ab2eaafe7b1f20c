// A standard descriptor that the program was started without would go to the next file opened,
// the display connection among them, and console messages would then be written into that: each
// closed one is put on /dev/null first.
#include "process_start.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void process_start::prepare() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null_fd > fd) {
            dup2(null_fd, fd);
            close(null_fd);
        }
    }
}
