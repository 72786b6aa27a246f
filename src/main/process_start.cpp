#include "main/process_start.h"

#include "output/standard_descriptors.h"
#include "report/fatal.h"

void startProcess() {
  holdClosedStandardDescriptors();
  installFatalHandlers();
}
