#include "reader/accessfailure.h"

// The wordings are marked for Qt's translation tools; the link itself does without Qt and uses them as they are.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace codarvine {

FailureWording FailureWordingOf(const AccessFailure& failure) {
    const std::string detail = failure.detail.empty() ? std::string() : " (" + failure.detail + ")";
    switch (failure.problem) {
    case AccessProblem::None:
        return {};
    case AccessProblem::NotOpened:
        return {QT_TRANSLATE_NOOP("AccessFailure",
                                  "Sterownik D2XX widzi czytnik „%1”, ale nie może go otworzyć%2. Zwykle trzyma go "
                                  "sterownik systemowy ftdi_sio albo brak uprawnień do urządzenia USB."),
                failure.device, detail};
    case AccessProblem::SwitchedToPort:
        return {QT_TRANSLATE_NOOP("AccessFailure", "Sterownik D2XX nie może otworzyć czytnika%2; program łączy się z "
                                                   "nim przez port szeregowy systemu."),
                failure.device, detail};
    case AccessProblem::NoPermission:
        return {QT_TRANSLATE_NOOP("AccessFailure",
                                  "Nie można otworzyć %1: brak uprawnień. Zainstaluj regułę udev "
                                  "packaging/70-zorva-reader.rules (opis w README) i podłącz czytnik ponownie albo "
                                  "dodaj użytkownika do grupy dialout i zaloguj się ponownie."),
                failure.device, detail};
    case AccessProblem::Busy:
        return {QT_TRANSLATE_NOOP("AccessFailure", "Nie można otworzyć %1: port jest zajęty przez inny program."),
                failure.device, detail};
    case AccessProblem::PortGone:
        return {QT_TRANSLATE_NOOP("AccessFailure", "Nie można otworzyć %1: port zniknął (czytnik odłączony?)."),
                failure.device, detail};
    case AccessProblem::Lost:
        return {QT_TRANSLATE_NOOP("AccessFailure", "Połączenie z czytnikiem%1 zostało przerwane%2; czytnik odłączony?"),
                failure.device.empty() ? std::string() : " " + failure.device, detail};
    case AccessProblem::Other:
        return {QT_TRANSLATE_NOOP("AccessFailure", "Nie można otworzyć %1%2."), failure.device, detail};
    }
    return {};
}

std::string FillFailureWording(std::string_view wording, const FailureWording& values) {
    std::string text;
    text.reserve(wording.size() + values.first.size() + values.second.size());
    for (std::size_t i = 0; i < wording.size(); ++i) {
        if (wording[i] == '%' && i + 1 < wording.size() && (wording[i + 1] == '1' || wording[i + 1] == '2')) {
            text += wording[i + 1] == '1' ? values.first : values.second;
            ++i;
        } else {
            text += wording[i];
        }
    }
    return text;
}

std::string FailureText(const AccessFailure& failure) {
    const FailureWording wording = FailureWordingOf(failure);
    return wording.wording == nullptr ? std::string() : FillFailureWording(wording.wording, wording);
}

} // namespace codarvine
