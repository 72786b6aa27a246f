// Standard descriptors that the program was started without.
#pragma once

// Puts /dev/null, opened read-only, on each of descriptors 0 to 2 that is
// closed, so that nothing the program opens later takes its number (a socket
// of libcurl's would otherwise become standard output) and writes to it still
// fail with EBADF, as on a closed descriptor. Call first, before anything
// opens a descriptor.
void holdClosedStandardDescriptors();
