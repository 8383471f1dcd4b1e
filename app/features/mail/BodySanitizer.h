#pragma once

#include <QString>
#include <QStringList>

namespace vexlo {

// Turns the untrusted HTML of a message body into the subset the rich-text renderer may show.
// Nothing survives that could run, navigate or fetch on its own: scripts, frames, objects,
// forms and their controls, meta refresh, base and link elements, event attributes and every
// attribute not on the allow-list are dropped; a style (element or attribute) that could load
// anything (url(), @import, escapes, expressions) is dropped whole; links keep only http,
// https, mailto and tel addresses.
//
// Every image's address is replaced by a local name, "vexlo-image:<index>", and listed in
// `images` at that index as the message gave it; the body view decides what each one shows.
class BodySanitizer {
public:
    // The local name an image of the sanitised body refers to.
    static constexpr const char *imageScheme = "vexlo-image";

    struct Result {
        QString html;       // a complete document: <html><head><style>s</head><body>…
        QStringList images; // the original address of "vexlo-image:<index>"
        bool hasBodyWrapper = false; // an element carried data-vexlo-body
    };

    static Result sanitize(const QString &html);
    static QString imageName(qsizetype index);

    // Whether a style text can load nothing: no url(), image(), @import, expression, binding
    // or escape sequence.
    static bool isInertStyle(const QString &css);
};

} // namespace vexlo
