/*
 * Builds the devserver: the in-memory world, a fake HTTP service on the configured port, and one
 * router that every route group fills before any request can arrive. Each request the service
 * receives falls through to the router. The router's reply is logged when the options ask for it
 * and is then sent back.
 */
#include "DevServer.h"

#include "AccountRoutes.h"
#include "AnalyticsRoutes.h"
#include "Answers.h"
#include "CompanyRoutes.h"
#include "ComposeRoutes.h"
#include "DeletionRoutes.h"
#include "MailRoutes.h"
#include "OversightRoutes.h"
#include "PeopleRoutes.h"
#include "ProviderRoutes.h"
#include "TaskRoutes.h"

namespace vexlo::dev {

// The port is read from m_world because options has already been moved into it. This works only
// while m_world stays declared before m_service, so that it is built first.
DevServer::DevServer(DemoOptions options)
    : m_world(std::move(options))
    , m_service(m_world.options().port)
{
    AccountRoutes::add(m_router, m_world);
    DeletionRoutes::add(m_router, m_world);
    MailRoutes::add(m_router, m_world);
    ComposeRoutes::add(m_router, m_world);
    PeopleRoutes::add(m_router, m_world);
    CompanyRoutes::add(m_router, m_world);
    AnalyticsRoutes::add(m_router, m_world);
    TaskRoutes::add(m_router, m_world);
    OversightRoutes::add(m_router, m_world);
    ProviderRoutes::add(m_router, m_world);
    addManifest();
    m_service.setRecording(false);
    m_service.otherwise([this](const fake::RecordedRequest &request) {
        fake::FakeReply reply = m_router.dispatch(request);
        if (m_world.options().logRequests) {
            // The path only: queries may carry search texts, bodies carry passwords.
            qInfo("%s %s -> %d", request.method.constData(), request.rawPath.constData(), reply.status);
        }
        return reply;
    });
}

void DevServer::addManifest()
{
    m_router.add("GET", QStringLiteral("/desktop/version.json"), [this](ApiCall &) {
        const int build = m_world.options().updateBuild;
        // A build of 0 or less means no update: an empty version and no download link. Build 12
        // gives version "9.12.0" and a link to build 12.
        QJsonObject manifest{
            {QStringLiteral("build"), build},
            {QStringLiteral("version"), build > 0 ? QStringLiteral("9.%1.0").arg(build) : QString()},
            {QStringLiteral("notes"), QStringLiteral("Demo build.")},
            {QStringLiteral("mandatory"), false},
        };
        if (build > 0)
            manifest.insert(QStringLiteral("mac_url"), QStringLiteral("https://downloads.demo.vexlo.test/Vexlo-%1.dmg").arg(build));
        return answers::plain(manifest);
    });
}

} // namespace vexlo::dev
