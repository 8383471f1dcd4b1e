/*
 * Backs the settings account card; watches on the account record and the own photo, plus the auth
 * state, all re-emit changed. Choosing and removing a photo both end in change(), which marks the
 * card busy and runs one request against the session's API. On success it reloads the account
 * record and the photo within the same session, and it turns a failure into a snack notice. Each
 * coroutine holds an AnswerGuard because the card can be destroyed while it waits.
 */
#include "features/settings/AccountCardModel.h"

#include "core/auth/ApiProviders.h"
#include "core/networking/MultipartForm.h"
#include "core/state/StartedState.h"
#include "core/widgets/SnackHost.h"
#include "features/settings/ProfilePhotoFile.h"

#include <QLoggingCategory>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcCard, "vexlo.ui")

// The patterns of the pictures the file panel offers.
const QStringList photoPatterns{QStringLiteral("*.png"),  QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                QStringLiteral("*.gif"),  QStringLiteral("*.bmp"), QStringLiteral("*.webp"),
                                QStringLiteral("*.heic"), QStringLiteral("*.tif"), QStringLiteral("*.tiff")};

} // namespace

AccountCardModel::AccountCardModel(QObject *parent) : QObject(parent) {}

AccountCardModel::~AccountCardModel() = default;

void AccountCardModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app) {
        disconnect(m_app, nullptr, this, nullptr);
        // The auth object is a separate sender, so its stateChanged link is cut on its own.
        disconnect(m_app->auth(), nullptr, this, nullptr);
    }
    m_app = app;
    m_me.reset();
    m_photo.reset();
    if (m_app) {
        ProviderContainer &container = m_app->container();
        const auto changed = [this] { emit this->changed(); };
        m_me = std::make_unique<ProviderWatch<MeNotifier>>(container, meProvider, this, changed);
        m_photo = std::make_unique<ProviderWatch<MyAvatarNotifier>>(container, myAvatarProvider, this, changed);
        connect(m_app->auth(), &Notifier::stateChanged, this, &AccountCardModel::changed);
    }
    emit appChanged();
    emit changed();
}

std::optional<AccountInfo> AccountCardModel::account() const
{
    const MeNotifier *me = m_me ? m_me->current() : nullptr;
    if (me && me->state().hasValue())
        return *me->state().value;
    if (m_app)
        return m_app->auth()->state().account();
    return std::nullopt;
}

QString AccountCardModel::label() const
{
    const std::optional<AccountInfo> shown = account();
    return shown ? shown->label() : QString();
}

QString AccountCardModel::address() const
{
    const std::optional<AccountInfo> shown = account();
    return shown ? shown->email() : QString();
}

QVariant AccountCardModel::photo() const
{
    const MyAvatarNotifier *photo = m_photo ? m_photo->current() : nullptr;
    return photo ? photo->photo() : QVariant();
}

void AccountCardModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

// The returned task is not awaited; it reports its own outcome.
void AccountCardModel::choosePhoto() { photoChosen(); }

void AccountCardModel::removePhoto() { photoRemoved(); }

QCoro::Task<> AccountCardModel::photoChosen()
{
    // Busy is only set in change(), after the panel closes, so this check stops a new choice
    // during an upload or removal.
    if (!m_app || m_busy)
        co_return;
    const AnswerGuard live(this);
    FilePicker *picker = m_app->filePicker();
    const L l = m_app->l();
    // The filter reads as the title followed by the patterns in parentheses, as in "Title (*.png
    // *.jpg …)".
    FileChoice choice{l.morePhotoTitle(), {l.morePhotoTitle() + QStringLiteral(" (")
                                           + photoPatterns.join(QLatin1Char(' ')) + QLatin1Char(')')}};
    std::optional<QUrl> chosen;
    bool panelFailed = false;
    try {
        chosen = co_await picker->chooseFile(std::move(choice));
    } catch (const std::exception &error) {
        qCWarning(lcCard) << "the file panel failed:" << error.what();
        panelFailed = true;
    }
    // The card or its app may be gone by the time the file panel returns.
    if (!live || !live->m_app)
        co_return;
    if (panelFailed) {
        live->tell(l.morePhotoUploadFailed());
        co_return;
    }
    // Closed without a choice: nothing happens.
    if (!chosen)
        co_return;
    // Only a local file with a path can be read for upload; anything else gives the failure
    // notice.
    if (!chosen->isLocalFile() || chosen->toLocalFile().isEmpty()) {
        live->tell(l.morePhotoUploadFailed());
        co_return;
    }
    const QString path = chosen->toLocalFile();
    // Preparing runs inside the request, so it counts as busy. An unusable picture throws an
    // ApiError, which change() turns into the failure notice.
    Request upload = [path, l](VexloApi &api) -> QCoro::Task<void> {
        std::optional<ProfilePhotoFile> photo = co_await prepareProfilePhoto(path);
        if (!photo)
            throw ApiError::unexpected(l);
        MultipartForm form;
        form.addFile(QStringLiteral("file"), photo->fileName, photo->data, photo->contentType);
        co_await api.uploadAvatar(std::move(form));
    };
    co_await live->change(std::move(upload), l.morePhotoUploadFailed());
}

QCoro::Task<> AccountCardModel::photoRemoved()
{
    if (!m_app || m_busy)
        co_return;
    Request removal = [](VexloApi &api) -> QCoro::Task<void> { co_await api.deleteAvatar(); };
    co_await change(std::move(removal), m_app->l().morePhotoRemoveFailed());
}

QCoro::Task<> AccountCardModel::change(Request request, QString failureText)
{
    const AnswerGuard live(this);
    // The container may be destroyed during the await, hence the QPointer and the generation noted
    // before starting.
    QPointer<ProviderContainer> container(&m_app->container());
    const quint64 started = container->sessionGeneration();
    VexloApi *api = container->read(apiProvider);
    setBusy(true);
    StartedState busy(live, [this] { setBusy(false); });
    std::optional<QString> failure;
    try {
        co_await request(*api);
    } catch (const ApiError &error) {
        // An empty or converted server message gives the caller's failure text; otherwise the
        // server's own words are shown.
        failure = error.message().isEmpty() || error.isConverted() ? failureText : error.message();
    }
    // Every place that shows the own photo follows, also when the card has closed meanwhile;
    // never in another session's name.
    if (!failure && container && container->sessionGeneration() == started) {
        container->invalidate(meProvider);
        container->invalidate(myAvatarProvider);
    }
    // The reload above runs even after the card has closed; only the notice needs the card alive.
    if (!live)
        co_return;
    if (failure)
        live->tell(*failure);
}

void AccountCardModel::tell(const QString &text)
{
    // Without an app, the notice is dropped.
    if (m_app)
        m_app->snacks()->notice(text);
}

} // namespace vexlo
