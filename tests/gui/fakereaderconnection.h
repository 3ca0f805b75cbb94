// A reader the test plays by hand: the window's side of the reader interface, with the states, tags and failures
// the test tells it to report.
#pragma once

#include "readerconnection.h"

#include <QTimer>

#include <string>
#include <vector>

class FakeReaderConnection final : public codarvine::ReaderConnection {
public:
    FakeReaderConnection(codarvine::ReaderTimers windowTimers, codarvine::ReaderLinkObserver& window)
        : timers(windowTimers), observer(window) {}

    std::vector<std::string> start() override {
        ++starts;
        return startMessages;
    }
    void shutdown() override { ++shutdowns; }
    bool D2xxLoaded() const override { return d2xxLoaded; }
    bool hasAccess() const override { return true; }
    const codarvine::ReaderLink* link() const override { return nullptr; }

    codarvine::ReaderTimers timers;
    codarvine::ReaderLinkObserver& observer;
    std::vector<std::string> startMessages;
    bool d2xxLoaded = true;
    int starts = 0;
    int shutdowns = 0;
};
