/*
 * Defines the main window's page table: each row pairs a caption, marked for translation under the
 * "PageTable" context, with the field page it edits and a factory. PageIndexOf maps a field page
 * back to its tab index.
 */
#include "ui/window/PageTable.h"

#include "ui/pages/EthernetConf_Dlg.h"
#include "ui/pages/GateConf_Dlg.h"
#include "ui/pages/ProductInfo_Dlg.h"
#include "ui/pages/SerialConf_Dlg.h"

namespace tunewise::ui {

namespace {

// Makes a page from the record and parent alone; the product page also takes the prompts and the
// device code page.
template <typename Page>
ConfigPage* Make(const PageMaking& making) {
    return new Page(making.record, making.parent);
}

ConfigPage* MakeProductPage(const PageMaking& making) {
    return new ProductInfo_Dlg(making.record, making.prompts, making.deviceCodePage, making.parent);
}

}  // namespace

const std::array<PageRow, kPageCount> kPageTable{{
    {QT_TRANSLATE_NOOP("PageTable", "Product Infomation"), FieldPage::Product, &MakeProductPage},
    {QT_TRANSLATE_NOOP("PageTable", "Ethernet Config"), FieldPage::Ethernet,
     &Make<EthernetConf_Dlg>},
    {QT_TRANSLATE_NOOP("PageTable", "Serial Config"), FieldPage::Serial, &Make<SerialConf_Dlg>},
    {QT_TRANSLATE_NOOP("PageTable", "Gate Config"), FieldPage::Gate, &Make<GateConf_Dlg>},
}};

int PageIndexOf(FieldPage fields) {
    if (fields == FieldPage::None)
        return -1;
    for (int page = 0; page < kPageCount; ++page)
        if (kPageTable[static_cast<std::size_t>(page)].fields == fields)
            return page;
    return -1;
}

}  // namespace tunewise::ui
