/*
 * Gives each hook its default: the standard streams, QCoreApplication::exit and seeds from the
 * random device.
 */
#include "shared/ui/ProgramHooks.h"

#include <QCoreApplication>

#include <iostream>
#include <random>

namespace sharedui {

ProgramHooks::ProgramHooks()
    : out(&std::cout),
      err(&std::cerr),
      exitProcess([](int status) { QCoreApplication::exit(status); }),
      seeds([] {
        std::random_device device;
        // The first draw is shifted into the upper 32 bits; the second is XORed in below it.
        return (std::uint64_t{device()} << 32) ^ device();
      }) {}

}  // namespace sharedui
