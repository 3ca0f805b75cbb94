// Latency of typing a digit into the main window until every field shows the result: the key press that fills
// EditHex (so the whole recalculation runs and every field changes), then the repaint that Qt does for it (the
// pending update of the window handled at once; every field is checked to have been painted), driven the way the
// widget tests drive the window (QTest key clicks on the offscreen platform). For comparison also the key alone and
// the key with a repaint of the whole window.
// Usage: bench_typing_repaint [ROUNDS]   (default 2000); prints the median and the 99th percentile in microseconds.
#include "gui/unitunique1.h"
#include "outputs/recordingkeyinjector.h"
#include "reader/deviceaccess.h"

#include "conversion/fields.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <map>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    TForm1Services services;
    services.keyInjector = [] { return std::make_unique<codarvine::RecordingKeyInjector>(); };
    services.readerOptions.deviceAccess = [] { return std::unique_ptr<codarvine::DeviceAccess>(); }; // no serial ports
    TForm1 window(std::move(services));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    auto* hex = window.findChild<QLineEdit*>(QStringLiteral("EditHex"));
    auto* decimal = window.findChild<QLineEdit*>(QStringLiteral("Edit10H13D"));
    hex->setFocus();

    // Paint events of every field, counted as they arrive.
    struct PaintCounter : QObject {
        std::map<QObject*, int> paints;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                ++paints[watched];
            }
            return false;
        }
    } counter;
    std::vector<QWidget*> fields;
    for (const codarvine::FieldInfo& f : codarvine::AllFields()) {
        auto* w = window.findChild<QWidget*>(
            QString::fromLatin1(f.componentName.data(), static_cast<qsizetype>(f.componentName.size())));
        if (w == nullptr) {
            std::fprintf(stderr, "no field %s\n", f.componentName.data());
            return 1;
        }
        w->installEventFilter(&counter);
        fields.push_back(w);
    }
    const auto settle = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    };

    using Clock = std::chrono::steady_clock;
    std::mt19937_64 random(20261216);
    // Wall time, and the thread's own processor time, which leaves out the time the shared machine gave to others.
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    std::vector<double> keyOnly;
    std::vector<double> keyAndRepaint;
    std::vector<double> keyAndUpdate;
    std::vector<double> keyAndUpdateCpu;
    int notAllPainted = 0;
    for (int i = 0; i < 3 * rounds; ++i) {
        // Nine digits typed beforehand, untimed; the tenth fills the box and starts the recalculation.
        char code[11];
        std::snprintf(code, sizeof code, "%010llX", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFULL));
        hex->clear();
        QTest::keyClicks(hex, QString::fromLatin1(code, 9));
        settle();
        counter.paints.clear();
        const int kind = i % 3;
        const double cpuStart = cpuNow();
        const Clock::time_point start = Clock::now();
        QTest::keyClick(hex, code[9]);
        if (kind == 1) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); // Qt's own repaint, done now
        } else if (kind == 2) {
            window.repaint(); // every widget of the window, changed or not
        }
        const Clock::time_point end = Clock::now();
        const double cpu = cpuNow() - cpuStart;
        if (decimal->text().isEmpty()) {
            std::fprintf(stderr, "the key did not recalculate the fields (%s)\n", code);
            return 1;
        }
        if (kind == 1 &&
            std::any_of(fields.begin(), fields.end(), [&](QWidget* w) { return counter.paints[w] == 0; })) {
            ++notAllPainted;
        }
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        (kind == 0 ? keyOnly : kind == 1 ? keyAndUpdate : keyAndRepaint).push_back(us);
        if (kind == 1) {
            keyAndUpdateCpu.push_back(cpu);
        }
        settle();
    }
    const auto report = [](const char* what, std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        const double p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
        std::printf("%-38s median %7.1f us  p99 %7.1f us  (%zu rounds)\n", what, median, p99, v.size());
    };
    report("key (recalculation, fields set)", keyOnly);
    report("key and Qt's repaint of the fields", keyAndUpdate);
    report("  the same, thread processor time", keyAndUpdateCpu);
    report("key and repaint of the whole window", keyAndRepaint);
    std::printf("rounds in which some field was not painted by Qt's repaint: %d\n", notAllPainted);
    return notAllPainted == 0 ? 0 : 1;
}
