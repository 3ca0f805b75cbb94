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
    return {};
}

} // namespace

QString ReaderGroupToolTip(std::optional<ReaderDisplayState> state, bool reasonTold, const QString& sessionHint) {
    const QString sentence = state && !reasonTold ? StateSentence(*state) : QString();
    if (sentence.isEmpty() || sessionHint.isEmpty()) {
        return sentence + sessionHint;
    }
    return sentence + QStringLiteral("\n\n") + sessionHint;
}

ReaderGroupTip::ReaderGroupTip(QWidget* group, const ReaderSession& session) : QObject(group), m_group(group) {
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
    group->installEventFilter(this);
    show();
}

bool ReaderGroupTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_group && event->type() == QEvent::LanguageChange) {
        show();
    }
    return false;
}

void ReaderGroupTip::show() {
    const QString tip = ReaderGroupToolTip(m_state, m_reasonTold, m_hint);
    if (m_group->toolTip() != tip) {
        m_group->setToolTip(tip);
    }
}

} // namespace codarvine
