/*
 * Builds the reader group's tooltip from what the session signals. Each handler stores its piece
 * of news in a member and then calls show(), which composes the whole text again from those
 * members. As the sentences are translated at that moment, a change of language needs only another
 * show(), which the event filter on the group brings about.
 */
#include "gui/readergrouptip.h"

#include "reader/readersession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace codarvine {

namespace {

// The sentences' translations are in the context "ReaderGroup".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ReaderGroup)
};

QString StateSentence(ReaderDisplayState state) {
    switch (state) {
    case ReaderDisplayState::Absent:
        return Text::tr("Nie znaleziono czytnika Zorva Reader.");
    case ReaderDisplayState::Disconnected:
        return Text::tr("Czytnik Zorva Reader jest podłączony, ale nie odpowiada.");
    case ReaderDisplayState::Connected:
        return Text::tr("Czytnik Zorva Reader odpowiada.");
    }
    // Reached only by a value outside the enumeration; the empty sentence then drops out of the
    // tooltip.
    return {};
}

} // namespace

QString ModuleToolTip(const ModuleTipState& module) {
    // A module without a port is no module, and the empty text lets show() leave out its
    // paragraph.
    if (module.port.isEmpty()) {
        return {};
    }
    QString state;
    switch (module.state) {
    case ModuleTipState::Port::Opening:
        state = Text::tr("Czytnik szeregowy 125 kHz (%1): otwieranie portu.").arg(module.port);
        break;
    case ModuleTipState::Port::Open:
        state = Text::tr("Czytnik szeregowy 125 kHz (%1): port otwarty.").arg(module.port);
        break;
    case ModuleTipState::Port::Lost:
        // Both texts go in through one arg call, so a "%2" inside the port's name is not taken for
        // a placeholder.
        state = Text::tr("Czytnik szeregowy 125 kHz (%1): portu nie można odczytać (%2); kolejna próba co sekundę.")
                    .arg(module.port, module.why);
        break;
    }
    const Serial125kHzDecoder::Counts& counts = module.counts;
    return state + QLatin1Char('\n') +
           Text::tr("Pominięte bajty: %1, ramki ze złą sumą kontrolną: %2, ramki uszkodzone: %3.")
               .arg(counts.strayBytes)
               .arg(counts.badChecksums)
               .arg(counts.badFrames);
}

QString ReaderGroupToolTip(std::optional<ReaderDisplayState> state, bool reasonTold, const QString& sessionHint) {
    const QString sentence = state && !reasonTold ? StateSentence(*state) : QString();
    // The blank line belongs only between two texts. With either one empty, the plain sum is the
    // other alone, or nothing when both are empty.
    if (sentence.isEmpty() || sessionHint.isEmpty()) {
        return sentence + sessionHint;
    }
    return sentence + QStringLiteral("\n\n") + sessionHint;
}

ReaderGroupTip::ReaderGroupTip(QWidget* group, const ReaderSession& session) : QObject(group), m_group(group) {
    // The signals report later changes only, so the hint already standing is fetched here.
    m_hint = session.hint();
    connect(&session, &ReaderSession::stateShown, this, [this](ReaderDisplayState state) {
        m_state = state;
        show();
    });
    connect(&session, &ReaderSession::failureChanged, this, [this](const AccessFailure& failure) {
        m_reasonTold = failure.problem != AccessProblem::None;
        show();
    });
    connect(&session, &ReaderSession::hintChanged, this, [this](const QString& hint) {
        m_hint = hint;
        show();
    });
    // The module's port as the session names it; its state as the port tells it.
    m_module.port = QString::fromStdString(session.serial125kHzPort());
    connect(&session, &ReaderSession::serial125kHzPortChosen, this, [this, &session] {
        // Another port starts afresh: the state returns to Opening, and the old port's reason and
        // counts go.
        m_module = ModuleTipState{};
        m_module.port = QString::fromStdString(session.serial125kHzPort());
        show();
    });
    connect(&session, &ReaderSession::serial125kHzPortOpened, this, [this] {
        m_module.state = ModuleTipState::Port::Open;
        show();
    });
    connect(&session, &ReaderSession::serial125kHzPortLost, this, [this](const QString&, const QString& why) {
        m_module.state = ModuleTipState::Port::Lost;
        // The reason may stay in place after the port opens again, because ModuleToolTip reads it
        // only in the Lost state.
        m_module.why = why;
        show();
    });
    connect(&session, &ReaderSession::serial125kHzFaults, this,
            [this](const QString&, const Serial125kHzDecoder::Counts& counts) {
                m_module.counts = counts;
                show();
            });
    group->installEventFilter(this);
    show();
}

bool ReaderGroupTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_group && event->type() == QEvent::LanguageChange) {
        show();
    }
    // The event is only observed; returning true would keep it from the group itself.
    return false;
}

void ReaderGroupTip::show() {
    QString tip = ReaderGroupToolTip(m_state, m_reasonTold, m_hint);
    const QString module = ModuleToolTip(m_module);
    if (!module.isEmpty()) {
        tip = tip.isEmpty() ? module : tip + QStringLiteral("\n\n") + module;
    }
    // setToolTip sends the widget an event even for the same text, so only a real change is passed
    // on.
    if (m_group->toolTip() != tip) {
        m_group->setToolTip(tip);
    }
}

} // namespace codarvine
