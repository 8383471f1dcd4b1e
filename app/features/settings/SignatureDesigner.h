#pragma once

#include "core/api/models/Signature.h"
#include "l10n/L.h"
#include "core/state/ProviderWatch.h"
#include "features/settings/MeNotifier.h"
#include "features/settings/MyAvatarNotifier.h"
#include "features/settings/MyLogoNotifier.h"
#include "features/settings/PrimarySignatureNotifier.h"
#include "features/settings/SignatureFields.h"
#include "features/settings/SignatureKinds.h"
#include "features/settings/SignatureStyle.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vexlo {

class AppFacade;
class ProviderContainer;
class VexloApi;

// The form of the signature designer: one editable signature, either a template signature
// (template, design, ten texts, photo and logo switches) or plain text, filled once from the
// current signature (primarySignatureProvider) and saved back to it. It also uploads and
// removes the company logo. Made by its screen and gone with it: an answer that arrives after
// that, or after the session changed, touches nothing and shows nothing.
// Its messages go to the window's snack bar.
// It acts for the owner its page hands it (`owner`), whatever is active at a tap.
//   SignatureDesigner { id: form; app: App; owner: screen.owner }
class SignatureDesigner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // Whose signature and logo it saves: the PageOwner key its page was given.
    Q_PROPERTY(QString owner READ ownerKey WRITE setOwner NOTIFY ownerChanged)
    // No signature read yet and the form not filled: the screen shows a spinner.
    Q_PROPERTY(bool loading READ loading NOTIFY formChanged)
    // The form holds the stored signature (or none was stored): only then can it be saved.
    Q_PROPERTY(bool primed READ primed NOTIFY formChanged)
    // The signatures could not be read and the form is not filled: the failure as ErrorState
    // reads it ({kind, message}), else undefined.
    Q_PROPERTY(QVariant loadError READ loadError NOTIFY formChanged)
    // A save or a delete runs.
    Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
    // A logo upload or removal runs.
    Q_PROPERTY(bool logoBusy READ logoBusy NOTIFY busyChanged)
    // Whether a current signature exists (Delete is offered).
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY formChanged)
    Q_PROPERTY(bool templateMode READ templateMode WRITE setTemplateMode NOTIFY formChanged)
    // The template's name: "pro", "classic", "minimal", "card" or "compact".
    Q_PROPERTY(QString templateName READ templateName WRITE setTemplateName NOTIFY formChanged)
    Q_PROPERTY(QString themeId READ themeId WRITE setThemeId NOTIFY formChanged)
    // "small", "medium" or "large".
    Q_PROPERTY(QString sizeName READ sizeName WRITE setSizeName NOTIFY formChanged)
    // The colour of the chosen theme (green for an unknown id).
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY formChanged)
    // "sans", "serif" or "modern".
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName NOTIFY formChanged)
    // "circle" or "rounded".
    Q_PROPERTY(QString photoShapeName READ photoShapeName WRITE setPhotoShapeName NOTIFY formChanged)
    // The design as a SignatureStyle, for the preview.
    Q_PROPERTY(QVariant style READ styleValue NOTIFY formChanged)
    // What the preview and a save use, as a SignatureFields (see fields()).
    Q_PROPERTY(QVariant fields READ fieldsValue NOTIFY formChanged)
    // The ten texts of the template, in the order of Field.
    Q_PROPERTY(QStringList texts READ texts NOTIFY formChanged)
    Q_PROPERTY(QString plainText READ plainText WRITE setPlainText NOTIFY formChanged)
    Q_PROPERTY(bool photoFlag READ photoFlag NOTIFY formChanged)
    Q_PROPERTY(bool logoFlag READ logoFlag NOTIFY formChanged)
    // What the switches show: their flag, and only while the picture exists.
    Q_PROPERTY(bool photoSwitchOn READ photoSwitchOn NOTIFY formChanged)
    Q_PROPERTY(bool logoSwitchOn READ logoSwitchOn NOTIFY formChanged)
    // The profile photo's and the logo's bytes, or undefined (while loading, or none).
    Q_PROPERTY(QVariant photo READ photo NOTIFY formChanged)
    Q_PROPERTY(QVariant logo READ logo NOTIFY formChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY formChanged)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY formChanged)
public:
    // The ten texts of a template signature, in their order on screen.
    enum class Field { name, title, company, phone, web, address, linkedin, instagram, youtube, facebook };
    Q_ENUM(Field)
    static constexpr int fieldCount = 10;

    explicit SignatureDesigner(QObject *parent = nullptr);
    ~SignatureDesigner() override;

    AppFacade *app() const;
    void setApp(AppFacade *app);
    // Follows the providers of `container` (what setApp does with the facade's container).
    void attach(ProviderContainer &container);
    const QString &ownerKey() const { return m_ownerKey; }
    void setOwner(const QString &key);

    bool loading() const;
    bool primed() const { return m_primed; }
    QVariant loadError() const;
    // Reads the signatures again after a failed reading; nothing once the form is filled.
    Q_INVOKABLE void retryLoad();
    bool saving() const { return m_saving; }
    bool logoBusy() const { return m_logoBusy; }
    bool hasCurrent() const { return m_current.has_value(); }
    const std::optional<Signature> &current() const { return m_current; }

    bool templateMode() const { return m_templateMode; }
    void setTemplateMode(bool on);
    SignatureTemplateId templateId() const { return m_template; }
    QString templateName() const { return signature::nameOf(m_template); }
    void setTemplateName(const QString &name);
    const SignatureStyle &style() const { return m_style; }
    QVariant styleValue() const { return QVariant::fromValue(m_style); }
    QString themeId() const { return m_style.themeId; }
    void setThemeId(const QString &id);
    QColor themeColor() const { return QColor::fromRgb(m_style.theme().color()); }
    QString sizeName() const { return signature::nameOf(m_style.size); }
    void setSizeName(const QString &name);
    QString fontName() const { return signature::nameOf(m_style.font); }
    void setFontName(const QString &name);
    QString photoShapeName() const { return signature::nameOf(m_style.photoShape); }
    void setPhotoShapeName(const QString &name);

    // The texts as typed (not trimmed), the e-mail address of the account as the account's
    // record gives it now ("" while it is not loaded) and the two switches' flags as they stand.
    SignatureFields fields() const;
    QVariant fieldsValue() const { return QVariant::fromValue(fields()); }
    QStringList texts() const { return m_texts; }
    QString text(Field field) const { return m_texts.at(int(field)); }
    Q_INVOKABLE void setText(int field, const QString &text);
    void setText(Field field, const QString &text) { setText(int(field), text); }
    QString plainText() const { return m_plain; }
    void setPlainText(const QString &text);

    bool photoFlag() const { return m_photo; }
    bool logoFlag() const { return m_logo; }
    bool photoSwitchOn() const { return m_photo && hasPhoto(); }
    bool logoSwitchOn() const { return m_logo && hasLogo(); }
    // Sets the flag, only while a profile photo (a logo) exists.
    Q_INVOKABLE void setPhotoFlag(bool on);
    Q_INVOKABLE void setLogoFlag(bool on) { setLogoFlag(on, false); }

    QVariant photo() const;
    QVariant logo() const;
    bool hasPhoto() const { return photo().isValid(); }
    bool hasLogo() const { return logo().isValid(); }

    // Saves the form as the current signature (creating one when there is none): the template
    // signature's stored text in template mode, else the plain text exactly as typed. Nothing
    // before the form is filled (a save then could not tell a new signature from the stored
    // one) or while a save or a delete runs.
    Q_INVOKABLE void save();
    // Deletes the current signature (the screen has asked first). Nothing without one or while
    // a save or a delete runs.
    Q_INVOKABLE void deleteSignature();
    // Lets the user choose the logo in the file panel, filtered to bmp, gif, jpeg, jpg and png,
    // and uploads a chosen file that lies on the disk. Nothing while the logo is busy.
    Q_INVOKABLE void chooseLogo();
    // Uploads the file at `path` as the logo, sent as `fileName`.
    Q_INVOKABLE void uploadLogo(const QString &path, const QString &fileName);
    Q_INVOKABLE void removeLogo();

    // The chips of the design and the templates: [{value, label}] in their order on screen,
    // labelled in the language `l`.
    Q_INVOKABLE static QVariantList templateOptions(const vexlo::L &l);
    Q_INVOKABLE static QVariantList sizeOptions(const vexlo::L &l);
    Q_INVOKABLE static QVariantList fontOptions(const vexlo::L &l);
    Q_INVOKABLE static QVariantList shapeOptions(const vexlo::L &l);
    // The colour themes: [{id, color}].
    Q_INVOKABLE QVariantList themeOptions() const;
    // The texts of the template thumbnails: the same example for each.
    Q_INVOKABLE static QVariantMap sampleFields();

signals:
    void appChanged();
    void ownerChanged();
    void formChanged();
    void busyChanged();

private:
    void follow();
    void prime(const std::optional<Signature> &stored);
    // A server action of the screen: its busy flag, the call, what its success means for the
    // rest of the application (also after the screen closed) and for the form (while it is
    // open), the text of its failure, and its name for the log.
    struct Action {
        bool SignatureDesigner::*busy;
        std::function<QCoro::Task<>(VexloApi &)> call;
        std::function<void(ProviderContainer &)> refresh;
        std::function<void(SignatureDesigner &)> done;
        QString (L::*failure)() const;
        const char *what;
    };
    // Runs the action under its busy flag; a failure shows the ApiError's message, else the
    // action's text. An end that comes after the screen closed or the session changed touches
    // nothing on screen.
    QCoro::Task<> run(Action action);
    L strings() const;
    quint64 generation() const;
    // A message in the window's snack bar.
    void tell(const QString &text);
    QCoro::Task<> runChooseLogo();
    // `evenWithoutLogo`: a logo was just uploaded or removed and its bytes are still on their way.
    void setLogoFlag(bool on, bool evenWithoutLogo);

    QPointer<AppFacade> m_app;
    QPointer<ProviderContainer> m_container;
    QString m_ownerKey;
    std::function<VexloApi *()> m_api; // the API of the owner its page was given
    std::unique_ptr<ProviderWatch<PrimarySignatureNotifier>> m_signatures;
    std::unique_ptr<ProviderWatch<MeNotifier>> m_me;
    std::unique_ptr<ProviderWatch<MyAvatarNotifier>> m_photoBytes;
    std::unique_ptr<ProviderWatch<MyLogoNotifier>> m_logoBytes;

    bool m_primed = false;
    bool m_saving = false;
    bool m_logoBusy = false;
    bool m_templateMode = true;
    SignatureTemplateId m_template = SignatureTemplateId::pro;
    SignatureStyle m_style;
    QStringList m_texts;
    QString m_plain;
    bool m_photo = false;
    bool m_logo = false;
    std::optional<Signature> m_current;
};

} // namespace vexlo
