// The decoder helper on its own: the program starts it (beside its own
// executable) to decode photos, instead of starting itself again. It loads only
// Qt Core and Gui and the imaging libraries, so an idle helper holds half the
// memory of its own that the whole program started as one did.

#include "platform/decoder_processes.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], glimra::kDecoderWorkerArgument) != 0) return 2;
    return glimra::runDecoderWorker(std::atoi(argv[2]));
}
