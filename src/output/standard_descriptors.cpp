#include "output/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

void holdClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Open takes the lowest free number, which is fd: the lower ones are open.
    int placeholder = open("/dev/null", O_RDONLY);
    if (placeholder > fd) {
      dup2(placeholder, fd);
      close(placeholder);
    }
  }
}
