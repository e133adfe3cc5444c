// The configuration pages of the main window, in the order of their tabs: each page's tab
// caption, the page of the field table whose fields it edits, and how it is made. The tabs,
// the edit marks and the tests read the pages from here.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "model/ConfigField.h"
#include "model/ProductDataStruct.h"

namespace tunewise::ui {

class ConfigPage;
class Prompts;

// What a page is made from; the page is a child of `parent`.
struct PageMaking {
    ProductDataStruct& record;
    Prompts& prompts;
    const std::string& deviceCodePage;
    QWidget* parent;
};

struct PageRow {
    const char* caption;
    FieldPage fields;  // the field table's page of the fields it edits
    ConfigPage* (*make)(const PageMaking& making);
};

inline constexpr int kPageCount = 4;
// Defined in PageTable.cpp, beside the pages' headers.
extern const std::array<PageRow, kPageCount> kPageTable;

// The index of the tab that edits the fields of `fields`; -1 for fields no page edits.
int PageIndexOf(FieldPage fields);

}  // namespace tunewise::ui
