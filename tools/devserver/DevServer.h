#pragma once

#include "DemoOptions.h"
#include "DemoWorld.h"
#include "Router.h"
#include "fakeservice/FakeService.h"

#include <QUrl>

namespace vexlo::dev {

// The local stand-in for the mail service and the hosting provider on one origin
// (http://127.0.0.1:<port>): mail service under "/api/v1", hosting provider under
// "/api/mobile", the update manifest at "/desktop/version.json". State lives for the run.
class DevServer {
public:
    explicit DevServer(DemoOptions options);

    bool isListening() const { return m_service.isListening(); }
    quint16 port() const { return m_service.port(); }
    QUrl origin() const { return m_service.origin(); }
    DemoWorld &world() { return m_world; }

private:
    void addManifest();

    DemoWorld m_world;
    Router m_router;
    fake::FakeService m_service;
};

} // namespace vexlo::dev
