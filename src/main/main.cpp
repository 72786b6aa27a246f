#include "report/fatal.h"

int main() {
  installFatalHandlers();
  return 0;
}
