import QtQuick
import Vexlo

// The designer's live preview: the heading and a white card with the signature as the form
// stands, with the profile photo and the logo while their switches are on.
//   SignaturePreviewPanel { width: 480; form: designer }
Column {
    id: panel

    property SignatureDesigner form

    objectName: "previewPanel"
    spacing: 12

    AppText {
        text: App.l.text("sigPreview")
        textStyle: AppTypography.sectionTitle(App.c)
    }

    Rectangle {
        objectName: "previewCard"
        width: panel.width
        height: preview.height + 40
        color: "white"
        radius: 12
        border.width: 1
        border.color: App.c.divider

        SignaturePreview {
            id: preview

            objectName: "signaturePreview"
            x: 20
            y: 20
            width: Math.min(implicitWidth, parent.width - 40)
            template: panel.form ? panel.form.templateName : "pro"
            fields: panel.form ? panel.form.fields : null
            style: panel.form ? panel.form.style : null
            photoImage: panel.form && panel.form.photoFlag && panel.form.photo !== undefined ? panel.form.photo : null
            logoImage: panel.form && panel.form.logoFlag && panel.form.logo !== undefined ? panel.form.logo : null
        }
    }
}
