// The operator texts (UTF-8, app/OperatorTexts, link/LinkTexts) as the toolkit's strings, in
// the window's language: each is looked up in the catalogues' "OperatorTexts" context. A message
// composed of several such texts, one a line ("Load Failed" and its reason), is looked up line
// by line when the whole is not in the catalogue; what no catalogue holds (an address, a path, a
// device's name) is shown as it is. A message that joins a text with values is composed in the
// window's language from the start: the window passes Translated as the composing function's
// lookup (and a link host's), and Text leaves the result as it is.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace tunewise::ui {

inline QString TranslatedLine(const QByteArray& line) {
    return QCoreApplication::translate("OperatorTexts", line.constData());
}

// The window's lookup (a TextLookup): one operator text in the window's language, as UTF-8.
inline std::string Translated(std::string_view text) {
    return TranslatedLine(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
        .toStdString();
}

inline QString Text(std::string_view text) {
    const QByteArray source(text.data(), static_cast<qsizetype>(text.size()));
    const QString english = QString::fromUtf8(source);
    if (QString whole = TranslatedLine(source); whole != english || !source.contains('\n'))
        return whole;
    QStringList lines;
    for (const QByteArray& line : source.split('\n'))
        lines.append(TranslatedLine(line));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tunewise::ui
