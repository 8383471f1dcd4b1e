#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace vexlo {

// The choices of a template signature. The name of each value is also its text in the stored
// form and, for SignatureIcon, the file name of its hosted icon image.

// The five layouts.
enum class SignatureTemplateId { pro, classic, minimal, card, compact };
// The scale of every size: 0.88, 1.0 and 1.15.
enum class SignatureSize { small, medium, large };
enum class SignatureFont { sans, serif, modern };
// How the profile photo is clipped.
enum class PhotoShape { circle, rounded };
// A contact line (the first four) or a social link (the last four).
enum class SignatureIcon { phone, mail, web, address, linkedin, instagram, youtube, facebook };

namespace signature {

// Every value of an enumeration with its name, in declaration order.
template <class E>
struct Names;

template <>
struct Names<SignatureTemplateId> {
    static constexpr std::array<const char *, 5> list{"pro", "classic", "minimal", "card", "compact"};
};
template <>
struct Names<SignatureSize> {
    static constexpr std::array<const char *, 3> list{"small", "medium", "large"};
};
template <>
struct Names<SignatureFont> {
    static constexpr std::array<const char *, 3> list{"sans", "serif", "modern"};
};
template <>
struct Names<PhotoShape> {
    static constexpr std::array<const char *, 2> list{"circle", "rounded"};
};
template <>
struct Names<SignatureIcon> {
    static constexpr std::array<const char *, 8> list{"phone",    "mail",      "web",     "address",
                                                      "linkedin", "instagram", "youtube", "facebook"};
};

// The value's name ("pro", "medium", "linkedin").
template <class E>
QString nameOf(E value)
{
    return QString::fromLatin1(Names<E>::list[static_cast<std::size_t>(value)]);
}

// The value whose name equals the text exactly (case-sensitive), or none.
template <class E>
std::optional<E> named(QStringView text)
{
    for (std::size_t i = 0; i < Names<E>::list.size(); ++i) {
        if (text == QLatin1String(Names<E>::list[i]))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// Every value in declaration order.
template <class E>
constexpr auto allOf()
{
    std::array<E, Names<E>::list.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<E>(i);
    return values;
}

// The scale factor k of a size.
double scaleOf(SignatureSize size);

} // namespace signature

} // namespace vexlo
