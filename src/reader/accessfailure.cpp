/*
 * Builds the Polish sentence for a failed or lost reader connection, choosing the wording by the
 * problem and splicing in the device and the driver's words where that wording has room for them.
 */
#include "reader/accessfailure.h"

namespace codarvine {

std::string FailureText(const AccessFailure& failure) {
    // Brings its own leading space, so it can follow a word directly: "FT_IO_ERROR" becomes "
    // (FT_IO_ERROR)", and an empty detail leaves no gap.
    const std::string detail = failure.detail.empty() ? std::string() : " (" + failure.detail + ")";
    switch (failure.problem) {
    case AccessProblem::None:
        return {};
    case AccessProblem::NotOpened:
        return "Sterownik D2XX widzi czytnik „" + failure.device + "”, ale nie może go otworzyć" + detail +
               ". Zwykle trzyma go sterownik systemowy ftdi_sio albo brak uprawnień do urządzenia USB.";
    case AccessProblem::SwitchedToPort:
        return "Sterownik D2XX nie może otworzyć czytnika" + detail +
               "; program łączy się z nim przez port szeregowy systemu.";
    case AccessProblem::NoPermission:
        return "Nie można otworzyć " + failure.device +
               ": brak uprawnień. Zainstaluj regułę udev packaging/70-zorva-reader.rules (opis w README) i podłącz "
               "czytnik ponownie albo dodaj użytkownika do grupy dialout i zaloguj się ponownie.";
    case AccessProblem::Busy:
        return "Nie można otworzyć " + failure.device + ": port jest zajęty przez inny program.";
    case AccessProblem::PortGone:
        return "Nie można otworzyć " + failure.device + ": port zniknął (czytnik odłączony?).";
    // The device may be empty here, as when D2xxAccess::queueStatus reports the loss; the sentence
    // then closes up without it.
    case AccessProblem::Lost:
        return "Połączenie z czytnikiem" + (failure.device.empty() ? std::string() : " " + failure.device) +
               " zostało przerwane" + detail + "; czytnik odłączony?";
    case AccessProblem::Other:
        return "Nie można otworzyć " + failure.device + detail + ".";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace codarvine
