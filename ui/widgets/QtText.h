// The operator texts (UTF-8, app/OperatorTexts) as the toolkit's strings.
#pragma once

#include <QString>
#include <string_view>

namespace tunewise::ui {

inline QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tunewise::ui
