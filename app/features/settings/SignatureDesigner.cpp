/*
 * Backs the signature designer page. It fills a form once from the current signature and lets the
 * page edit the template, style, field texts, photo and logo switches, or plain text. It also
 * saves, deletes and manages the logo through the account API. attach watches four providers
 * (signature, account record, photo bytes, logo bytes), and each change runs follow(), which
 * primes the form the first time the signature has an answer and otherwise only re-emits
 * formChanged. Every server action goes through run(), which sets a busy flag, calls the owner's
 * API, invalidates the affected providers, and reports the outcome unless the page or session is
 * gone.
 */
#include "features/settings/SignatureDesigner.h"

#include "AppFacade.h"
#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/PageOwner.h"
#include "core/errors/ApiError.h"
#include "core/errors/ApiErrorValue.h"
#include "core/i18n/LNotifier.h"
#include "core/networking/MultipartForm.h"
#include "core/platform/FilePicker.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "core/widgets/SnackHost.h"
#include "features/settings/SignatureHtml.h"
#include "features/settings/SignatureMeta.h"
#include "features/settings/SignatureTheme.h"

#include <QColor>
#include <QFileInfo>
#include <QLoggingCategory>

namespace vexlo {

// Logs failed actions and file-panel errors of the designer.
Q_LOGGING_CATEGORY(lcSignature, "vexlo.ui")

namespace {

// The file types the logo panel offers.
const QStringList logoPatterns{QStringLiteral("*.bmp"), QStringLiteral("*.gif"), QStringLiteral("*.jpeg"),
                               QStringLiteral("*.jpg"), QStringLiteral("*.png")};

// The {value, label} pair that each choice list hands to QML.
QVariantMap option(const QString &value, const QString &label)
{
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// The message of a failed action: a server's refusal in its own words when it brings some,
// any other failure (a malformed answer, a file that cannot be read) in the action's.
QString failureText(const std::optional<ApiError> &error, const QString &fallback)
{
    // Example: a refusal carrying its own text shows that text; an empty message or a converted
    // error shows the action's own failure text.
    return error && !error->isConverted() && !error->message().isEmpty() ? error->message() : fallback;
}

// The logo was uploaded or removed: the record, which names the logo's address, is read again,
// then the logo follows it.
void logoChanged(ProviderContainer &container)
{
    container.invalidate(meProvider);
    container.invalidate(myLogoProvider);
}

} // namespace

SignatureDesigner::SignatureDesigner(QObject *parent) : QObject(parent)
{
    // One empty slot per field up front, so setText and prime can index m_texts by Field directly.
    for (int i = 0; i < fieldCount; ++i)
        m_texts.append(QString());
}

SignatureDesigner::~SignatureDesigner() = default;

AppFacade *SignatureDesigner::app() const
{
    return m_app;
}

void SignatureDesigner::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    // A null app keeps the previous container and watches; only a non-null app attaches.
    if (app)
        attach(app->container());
    emit appChanged();
}

void SignatureDesigner::attach(ProviderContainer &container)
{
    m_container = &container;
    // The designer acts for the owner its page was given, whatever is active at a tap.
    m_api = ownerApiSource(container, m_ownerKey);
    // All four watches share one callback, so a change in any of them re-emits formChanged.
    const auto changed = [this] { follow(); };
    m_signatures = std::make_unique<ProviderWatch<PrimarySignatureNotifier>>(container, primarySignatureProvider,
                                                                             this, changed);
    m_me = std::make_unique<ProviderWatch<MeNotifier>>(container, meProvider, this, changed);
    m_photoBytes = std::make_unique<ProviderWatch<MyAvatarNotifier>>(container, myAvatarProvider, this, changed);
    m_logoBytes = std::make_unique<ProviderWatch<MyLogoNotifier>>(container, myLogoProvider, this, changed);
    // A signature that has already been read primes the form at once instead of waiting for a
    // change.
    follow();
}

void SignatureDesigner::setOwner(const QString &key)
{
    if (m_ownerKey == key)
        return;
    m_ownerKey = key;
    // Without a container the key is only stored, and attach uses it later.
    if (m_container)
        m_api = ownerApiSource(*m_container, m_ownerKey);
    emit ownerChanged();
}

void SignatureDesigner::follow()
{
    const PrimarySignatureNotifier *signatures = m_signatures ? m_signatures->current() : nullptr;
    // Priming happens once, so later reads of the signature, such as the one after this designer's
    // own save, never overwrite what is being edited.
    if (!m_primed && signatures && signatures->state().hasValue())
        prime(signatures->signature());
    emit formChanged();
}

bool SignatureDesigner::loading() const
{
    // Once primed, the form never shows loading again, even while the provider reads again after a
    // save.
    if (m_primed)
        return false;
    const PrimarySignatureNotifier *signatures = m_signatures ? m_signatures->current() : nullptr;
    return !signatures || signatures->state().loading;
}

QVariant SignatureDesigner::loadError() const
{
    if (m_primed)
        return QVariant();
    const PrimarySignatureNotifier *signatures = m_signatures ? m_signatures->current() : nullptr;
    // An error is reported only once the read has finished.
    return signatures && !signatures->state().loading ? errorStateValue(signatures->state().error) : QVariant();
}

void SignatureDesigner::retryLoad()
{
    // The watch follows the fresh notifier, whose reading fills the form.
    if (m_container && !m_primed && loadError().isValid())
        m_container->invalidate(primarySignatureProvider);
}

void SignatureDesigner::prime(const std::optional<Signature> &stored)
{
    // m_primed is set first, so each early return below still leaves the form marked as filled.
    m_primed = true;
    m_current = stored;
    const std::optional<TemplateSignature> decoded =
        stored ? tryDecodeSignature(stored->body()) : std::optional<TemplateSignature>();
    if (decoded) {
        m_templateMode = true;
        m_template = decoded->templateId;
        m_style = decoded->style;
        const SignatureFields &f = decoded->fields;
        m_texts = QStringList{f.name,     f.title,     f.company, f.phone,    f.web,
                              f.address,  f.linkedin, f.instagram, f.youtube, f.facebook};
        m_photo = f.photo;
        m_logo = f.logo;
        return;
    }
    // A whitespace-only body counts as no signature.
    if (stored && !stored->body().trimmed().isEmpty()) {
        m_templateMode = false;
        m_plain = stored->body();
        return;
    }
    // No signature, or a blank one: a fresh template with the account's name, when the
    // account's record is there already.
    const MeNotifier *me = m_me ? m_me->current() : nullptr;
    // If the account record arrives only later, the name stays empty, because priming never runs
    // again.
    if (me && me->state().value)
        m_texts[int(Field::name)] = me->state().value->label();
}

void SignatureDesigner::setTemplateMode(bool on)
{
    // Each setter emits formChanged only on a real change, so a binding that writes back the same
    // value causes no loop.
    if (m_templateMode == on)
        return;
    m_templateMode = on;
    emit formChanged();
}

void SignatureDesigner::setTemplateName(const QString &name)
{
    const std::optional<SignatureTemplateId> chosen = signature::named<SignatureTemplateId>(name);
    // A name that signature::named does not know is ignored, and the template stays as it was.
    if (!chosen || *chosen == m_template)
        return;
    m_template = *chosen;
    emit formChanged();
}

void SignatureDesigner::setThemeId(const QString &id)
{
    if (m_style.themeId == id)
        return;
    m_style = m_style.copyWith({.themeId = id});
    emit formChanged();
}

void SignatureDesigner::setSizeName(const QString &name)
{
    const std::optional<SignatureSize> size = signature::named<SignatureSize>(name);
    if (!size || *size == m_style.size)
        return;
    m_style = m_style.copyWith({.size = size});
    emit formChanged();
}

void SignatureDesigner::setFontName(const QString &name)
{
    const std::optional<SignatureFont> font = signature::named<SignatureFont>(name);
    if (!font || *font == m_style.font)
        return;
    m_style = m_style.copyWith({.font = font});
    emit formChanged();
}

void SignatureDesigner::setPhotoShapeName(const QString &name)
{
    const std::optional<PhotoShape> shape = signature::named<PhotoShape>(name);
    if (!shape || *shape == m_style.photoShape)
        return;
    m_style = m_style.copyWith({.photoShape = shape});
    emit formChanged();
}

SignatureFields SignatureDesigner::fields() const
{
    SignatureFields f;
    f.name = text(Field::name);
    f.title = text(Field::title);
    f.company = text(Field::company);
    f.phone = text(Field::phone);
    f.web = text(Field::web);
    f.address = text(Field::address);
    f.linkedin = text(Field::linkedin);
    f.instagram = text(Field::instagram);
    f.youtube = text(Field::youtube);
    f.facebook = text(Field::facebook);
    f.photo = m_photo;
    f.logo = m_logo;
    // The email comes from the account record, not from a form field, and stays unset until the
    // record is read.
    const MeNotifier *me = m_me ? m_me->current() : nullptr;
    if (me && me->state().value)
        f.email = me->state().value->email();
    return f;
}

void SignatureDesigner::setText(int field, const QString &text)
{
    // An index outside 0..fieldCount-1, such as -1 or fieldCount, is ignored.
    if (field < 0 || field >= fieldCount || m_texts.at(field) == text)
        return;
    m_texts[field] = text;
    emit formChanged();
}

void SignatureDesigner::setPlainText(const QString &text)
{
    if (m_plain == text)
        return;
    m_plain = text;
    emit formChanged();
}

void SignatureDesigner::setPhotoFlag(bool on)
{
    // The photo switch turns only while a photo exists.
    if (!hasPhoto() || m_photo == on)
        return;
    m_photo = on;
    emit formChanged();
}

void SignatureDesigner::setLogoFlag(bool on, bool evenWithoutLogo)
{
    // evenWithoutLogo lets the logo actions set the switch while hasLogo still reflects the logo
    // from before the change.
    if ((!hasLogo() && !evenWithoutLogo) || m_logo == on)
        return;
    m_logo = on;
    emit formChanged();
}

QVariant SignatureDesigner::photo() const
{
    const MyAvatarNotifier *photo = m_photoBytes ? m_photoBytes->current() : nullptr;
    return photo ? photo->photo() : QVariant();
}

QVariant SignatureDesigner::logo() const
{
    const MyLogoNotifier *logo = m_logoBytes ? m_logoBytes->current() : nullptr;
    return logo ? logo->logo() : QVariant();
}

L SignatureDesigner::strings() const
{
    // Without a container the default L is used.
    return m_container ? m_container->read(lProvider)->state() : L();
}

quint64 SignatureDesigner::generation() const
{
    // This is 0 before attach; run compares it before and after a call to tell whether the answer
    // still belongs to the same session.
    return m_container ? m_container->sessionGeneration() : 0;
}

QCoro::Task<> SignatureDesigner::run(Action action)
{
    const AnswerGuard live(this);
    QPointer<ProviderContainer> container = m_container;
    const quint64 started = generation();
    // The busy flag is a member pointer, so save and delete share m_saving and the logo actions
    // share m_logoBusy; each group's entry points refuse to start while its flag is set.
    bool SignatureDesigner::*flag = action.busy;
    this->*flag = true;
    emit busyChanged();
    // The callback clears the same flag and emits busyChanged again, and busy holds it for the
    // rest of the coroutine.
    StartedState busy(live, [this, flag] {
        this->*flag = false;
        emit busyChanged();
    });
    // m_api resolves the API of the page's owner at call time, not of whichever account is active.
    VexloApi *api = m_api();
    bool done = false;
    std::optional<ApiError> failure;
    try {
        co_await action.call(*api);
        done = true;
    } catch (const ApiError &error) {
        // Also a local file that cannot be read: nothing was sent.
        qCInfo(lcSignature) << action.what << "failed:" << kindText(error.kind());
        // done stays false, and the failure is kept for the message below.
        failure = error;
    }
    // What the change means for the rest of the application holds even when the screen has
    // closed meanwhile.
    if (done && container && container->sessionGeneration() == started)
        action.refresh(*container);
    // After the await the designer may be gone, or the session may have switched; then neither the
    // success step nor the notice runs.
    if (!live || live->generation() != started)
        co_return;
    if (done)
        action.done(*live.get());
    else
        live->tell(failureText(failure, (live->strings().*action.failure)()));
}

void SignatureDesigner::tell(const QString &text)
{
    // Notices go through the container's snack host, so none shows before attach.
    if (m_container)
        m_container->read(snackHostProvider)->notice(text);
}

void SignatureDesigner::save()
{
    // Saving waits for priming, so the form holds the stored signature before it can replace it.
    if (!m_container || !m_primed || m_saving)
        return;
    // In template mode the body is generated HTML; otherwise it is the raw text.
    const QString body = m_templateMode ? buildSignatureHtml(m_template, fields(), m_style) : m_plain;
    // The current signature's id is passed along; there is none after a delete or when no
    // signature was stored.
    const std::optional<qint64> id = m_current ? std::optional<qint64>(m_current->id()) : std::nullopt;
    // saved is shared between the call and the done step, which run invokes separately, so the
    // server's answer can pass from one to the other.
    auto saved = std::make_shared<Signature>();
    run({&SignatureDesigner::m_saving,
         [body, id, saved](VexloApi &api) -> QCoro::Task<> { *saved = co_await api.saveSignature(body, id); },
         // Compose reads the new state.
         [](ProviderContainer &container) { container.invalidate(primarySignatureProvider); },
         [saved](SignatureDesigner &self) {
             // m_current takes the server's answer, so a later save or delete uses the stored id.
             self.m_current = *saved;
             emit self.formChanged();
             self.tell(self.strings().sigSaved());
         },
         &L::sigSaveFailed, "saving the signature"});
}

void SignatureDesigner::deleteSignature()
{
    // Without a current signature there is nothing to delete; sharing m_saving with save keeps the
    // two from overlapping.
    if (!m_container || m_saving || !m_current)
        return;
    const qint64 id = m_current->id();
    run({&SignatureDesigner::m_saving,
         [id](VexloApi &api) -> QCoro::Task<> { co_await api.deleteSignature(id); },
         [](ProviderContainer &container) { container.invalidate(primarySignatureProvider); },
         [](SignatureDesigner &self) {
             // The design stays on screen, so a later save makes a new signature of it.
             self.m_current.reset();
             self.m_plain.clear();
             emit self.formChanged();
         },
         &L::sigDeleteFailed, "deleting the signature"});
}

void SignatureDesigner::chooseLogo()
{
    if (!m_container || m_logoBusy)
        return;
    // The task starts and is not awaited; runChooseLogo checks liveness after the panel returns.
    runChooseLogo();
}

QCoro::Task<> SignatureDesigner::runChooseLogo()
{
    const AnswerGuard live(this);
    FilePicker *picker = m_container->read(filePickerProvider);
    const L l = strings();
    // One filter, made of the label and then the patterns; with the label "Logo" it reads "Logo
    // (*.bmp *.gif *.jpeg *.jpg *.png)".
    FileChoice choice{l.sigLogo(), {l.sigLogo() + QStringLiteral(" (") + logoPatterns.join(QLatin1Char(' '))
                                    + QLatin1Char(')')}};
    std::optional<QUrl> chosen;
    try {
        chosen = co_await picker->chooseFile(std::move(choice));
    } catch (const std::exception &error) {
        // A failing panel is logged and then treated like a cancel.
        qCWarning(lcSignature) << "the file panel failed:" << error.what();
    }
    // Only a file on the disk can be sent.
    if (!live || !chosen || !chosen->isLocalFile() || chosen->toLocalFile().isEmpty())
        co_return;
    const QString path = chosen->toLocalFile();
    // The upload keeps the file's own name, and uploadLogo checks m_logoBusy again, since a logo
    // action may have started while the panel was open.
    live->uploadLogo(path, QFileInfo(path).fileName());
}

void SignatureDesigner::uploadLogo(const QString &path, const QString &fileName)
{
    if (!m_container || m_logoBusy)
        return;
    // Streamed from the disk while it is sent; the service decides what it accepts.
    auto form = std::make_shared<MultipartForm>();
    // The form is shared with the lambda, because the request reads it while the coroutine runs.
    form->addDiskFile(QStringLiteral("file"), fileName, path);
    run({&SignatureDesigner::m_logoBusy,
         [form](VexloApi &api) -> QCoro::Task<> { co_await api.uploadLogo(*form); },
         logoChanged,
         // The switch shows on as soon as the new logo has been read.
         [](SignatureDesigner &self) { self.setLogoFlag(true, true); },
         &L::sigUploadFailed, "uploading the logo"});
}

void SignatureDesigner::removeLogo()
{
    if (!m_container || m_logoBusy)
        return;
    // Same pattern as the upload: the switch is forced off even while hasLogo may still report the
    // old logo before it is read again.
    run({&SignatureDesigner::m_logoBusy,
         [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteLogo(); },
         logoChanged,
         [](SignatureDesigner &self) { self.setLogoFlag(false, true); },
         &L::sigRemoveFailed, "removing the logo"});
}

QVariantList SignatureDesigner::templateOptions(const L &l)
{
    // The values stay fixed while the labels follow the current language.
    return {option(QStringLiteral("pro"), l.sigTemplatePro()), option(QStringLiteral("classic"), l.sigTemplateClassic()),
            option(QStringLiteral("minimal"), l.sigTemplateMinimal()), option(QStringLiteral("card"), l.sigTemplateCard()),
            option(QStringLiteral("compact"), l.sigTemplateCompact())};
}

QVariantList SignatureDesigner::sizeOptions(const L &l)
{
    return {option(QStringLiteral("small"), l.sigSizeSmall()), option(QStringLiteral("medium"), l.sigSizeMedium()),
            option(QStringLiteral("large"), l.sigSizeLarge())};
}

QVariantList SignatureDesigner::fontOptions(const L &l)
{
    return {option(QStringLiteral("sans"), l.sigFontSans()), option(QStringLiteral("serif"), l.sigFontSerif()),
            option(QStringLiteral("modern"), l.sigFontModern())};
}

QVariantList SignatureDesigner::shapeOptions(const L &l)
{
    return {option(QStringLiteral("circle"), l.sigShapeCircle()), option(QStringLiteral("rounded"), l.sigShapeRounded())};
}

QVariantList SignatureDesigner::themeOptions() const
{
    QVariantList themes;
    // Colours go to QML as QColor, so swatches can bind to them directly.
    for (const SignatureTheme &theme : SignatureTheme::all())
        themes.append(QVariantMap{{QStringLiteral("id"), theme.id}, {QStringLiteral("color"), QColor::fromRgb(theme.color())}});
    return themes;
}

QVariantMap SignatureDesigner::sampleFields()
{
    // Fixed example values, the same for every language and account.
    return QVariantMap{{QStringLiteral("name"), QStringLiteral("Aysel Məmmədova")},
                       {QStringLiteral("title"), QStringLiteral("Vəzifə")},
                       {QStringLiteral("phone"), QStringLiteral("+994 50 …")}};
}

} // namespace vexlo
