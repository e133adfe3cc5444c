// The pseudo-translation the window's tests run under (scripts/pseudo-translate): every line of
// a translated text framed by » and «, letters accented, padded with ·.
#pragma once

#include <QString>

namespace tunewise::ui::test {

inline bool IsPseudo(const QString& text) {
    return text.contains(QChar(0x00BB)) && text.contains(QChar(0x00AB));
}

// The English a pseudo-translated text came from (a text without the frame as it is), so that a
// test finds a label by its source text under either.
inline QString PseudoSource(const QString& text) {
    if (!IsPseudo(text))
        return text;
    static const QString accented = QStringLiteral("ÅåÇçÉéÎîÑñÖöÜüÝý");
    static const QString plain = QStringLiteral("AaCcEeIiNnOoUuYy");
    QString source;
    for (const QChar c : text) {
        if (c == QChar(0x00BB) || c == QChar(0x00AB) || c == QChar(0x00B7))
            continue;
        const qsizetype at = accented.indexOf(c);
        source.append(at < 0 ? c : plain.at(at));
    }
    return source;
}

}  // namespace tunewise::ui::test
