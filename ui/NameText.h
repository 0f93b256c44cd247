// Names as the window shows them: the bytes a replay or a settings file holds,
// in whatever character set their writer used, read as DisplayName reads them.
#pragma once

#include <string_view>

#include <QString>

#include "DisplayName.h"

inline QString NameText(std::string_view bytes)
{
    return QString::fromStdString(DisplayName(bytes));
}
