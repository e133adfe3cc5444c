// Where the controls of the login dialog, the four pages and the Device Search box stand: inside
// their boxes, clear of each other, labels level with their fields. The test program also runs
// at twice the scale (QT_SCALE_FACTOR=2), where rounding puts controls elsewhere.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "GeometryChecks.h"
#include "PageTestSupport.h"
#include "WindowFixture.h"
#include "ui/dialogs/LoginDlg.h"
#include "ui/pages/EthernetConf_Dlg.h"
#include "ui/pages/GateConf_Dlg.h"
#include "ui/pages/ProductInfo_Dlg.h"
#include "ui/pages/SerialConf_Dlg.h"

namespace tunewise::ui::test {
namespace {

using namespace geometry;

// A control by object name, or a label by its text when the name starts with '='.
QWidget* Named(const QWidget* parent, const char* name) {
    // A leading '=' marks a label: the rest of the string is matched against label text, so
    // "=Account" finds the label that reads Account, while any other string is taken as an object
    // name.
    if (name[0] == '=')
        return LabelNamed(parent, QString::fromLatin1(name + 1));
    return pagetest::Find<QWidget>(parent, name);
}

// The dialog is shown and exposed before any geometry is read, so the sizes and places checked are
// those of the laid-out window on screen.
TEST(LayoutTest, LoginDialogEditsAreAlikeAndClearOfTheButtons) {
    ScriptedPrompts prompts;
    LoginDlg dialog(prompts);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ExpectNoOverlap(&dialog);
    // Every control must fit in the dialog rectangle shrunk by kBoxMargin on each side; adjusted
    // takes negative values for the right and bottom edges to pull them inward.
    const QRect inside = dialog.rect().adjusted(kBoxMargin, kBoxMargin, -kBoxMargin, -kBoxMargin);
    for (const QWidget* control : Controls(&dialog))
        EXPECT_TRUE(inside.contains(Occupied(control))) << Describe(control);

    const QRect account = Named(&dialog, "accountEdit")->geometry();
    const QRect password = Named(&dialog, "passwordEdit")->geometry();
    const QRect ok = Named(&dialog, "okButton")->geometry();
    const QRect cancel = Named(&dialog, "cancelButton")->geometry();
    EXPECT_EQ(account.left(), password.left());
    EXPECT_EQ(account.width(), password.width());
    // QRect::right() is left + width - 1, so a difference of 4 leaves three free pixel columns: an
    // edit at left 10 and width 100 ends at 109, and an OK button starting at 113 passes.
    EXPECT_GE(ok.left() - account.right(), 4) << "no gap before the OK button";
    EXPECT_GE(cancel.left() - password.right(), 4) << "no gap before the Cancel button";
    // Each label and button is compared with the edit on its own row: the Account label and OK
    // button with accountEdit, the PassWord label and Cancel button with passwordEdit.
    ExpectLevel(Named(&dialog, "=Account"), Named(&dialog, "accountEdit"));
    ExpectLevel(Named(&dialog, "=PassWord"), Named(&dialog, "passwordEdit"));
    ExpectLevel(Named(&dialog, "okButton"), Named(&dialog, "accountEdit"));
    ExpectLevel(Named(&dialog, "cancelButton"), Named(&dialog, "passwordEdit"));
}

// One page under test: a name for the failure trace, a factory that builds the page on the record
// and prompts it is handed, and the rows of controls that must stand level.
struct PageCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(ProductDataStruct&, Prompts&)> make;
    // Each row: controls that stand level with the first.
    std::vector<std::vector<const char*>> rows;
};

// Only the product page takes the prompts and an encoding name; the other three are built on the
// record alone. In each row the first entry is the reference, and every later entry, object name
// or '=' label text, is compared with it.
const PageCase kPages[] = {
    {"product",
     [](ProductDataStruct& r, Prompts& p) {
         return std::make_unique<ProductInfo_Dlg>(r, p, "CP1252");
     },
     {{"descriptionEdit", "=Description", "descriptionChange"},
      {"passwordEdit", "=Login Password", "passwordChange"}}},
    {"ethernet",
     [](ProductDataStruct& r, Prompts&) { return std::make_unique<EthernetConf_Dlg>(r); },
     {{"dhcpDisable", "=DHCP", "dhcpEnable"},
      {"ipAddress", "=IP"},
      {"subnetMask", "=Subnet Mask"},
      {"gatewayIp", "=Gateway IP"},
      {"unicastDisable", "=UNICAST", "unicastEnable"},
      {"unicastIp", "=Destination IP"},
      {"unicastPort", "=Destination Port", "=Range 1-65000"},
      {"cycleTime", "=Cycle Time"}}},
    {"serial",
     [](ProductDataStruct& r, Prompts&) { return std::make_unique<SerialConf_Dlg>(r); },
     {{"portList", "=Serial Port"},
      {"speedList", "=Bps"},
      {"data7", "=Data-bit", "data8"},
      {"parityNone", "=Parity-bit", "parityEven", "parityOdd"},
      {"stop1", "=Stop-bit"},
      {"txDelay", "=Tx-Delay"}}},
    {"gate",
     [](ProductDataStruct& r, Prompts&) { return std::make_unique<GateConf_Dlg>(r); },
     {{"gateList", "=Gate List", "=Port No", "gatePort"},
      {"socketTcp", "=Socket Type", "socketUdp"},
      {"multiDisable", "=Multi Connect", "multiEnable"},
      {"timeout", "=Multi Switch Timeout"},
      {"dataSize", "modeDataSize"},
      {"timeWait", "modeTimeWait"},
      {"endData1", "modeEndData", "endData4", "=Unit: HEX"}}},
};

// Each page gets a fresh supported record and its own prompts, so no page sees values that an
// earlier page changed.
TEST(LayoutTest, PagesKeepTheirControlsInsideTheBoxesAndLevel) {
    for (const PageCase& c : kPages) {
        // SCOPED_TRACE adds the page name to every failure raised inside this iteration.
        SCOPED_TRACE(c.name);
        ProductDataStruct record = pagetest::SupportedRecord();
        ScriptedPrompts prompts;
        const std::unique_ptr<QWidget> page = c.make(record, prompts);
        pagetest::ShowPage(page.get());
        ExpectControlsInsideTheirBoxes(page.get());
        ExpectNoOverlap(page.get());
        ExpectListEntriesFit(page.get());
        ExpectWrappedTextsFit(page.get());
        for (const auto& row : c.rows) {
            // Starts at 1 because row[0] is the reference that every other entry in the row is
            // compared with.
            for (std::size_t i = 1; i < row.size(); ++i)
                ExpectLevel(Named(page.get(), row[i]), Named(page.get(), row[0]));
        }
        // The page asks for room for all it holds.
        for (const QWidget* control : Controls(page.get()))
            EXPECT_TRUE(QRect(QPoint(), page->minimumSize()).contains(control->geometry()))
                << Describe(control);
    }
}

class DeviceSearchTest : public WindowFixture {};

TEST_F(DeviceSearchTest, ControlsStandInsideTheBoxAndTheAddressHasAFrame) {
    // The window starts with a serial port path in its options, so the search box shows with a
    // port in the selector.
    StartWindow(LoopbackOptions(45871, 45872, {"/tmp/tunewise-demo-1234/serial"}));
    auto* box = Find<QGroupBox>(window.get(), "searchGroup");
    ASSERT_NE(box, nullptr);
    const char* const names[] = {"serialRadio",         "ethernetRadio", "portSelector",
                                 "deviceAddress",       "searchButton",  "searchAddresses",
                                 "searchAddressesLabel"};
    std::vector<const QWidget*> controls;
    for (const char* name : names)
        controls.push_back(Control(name));
    // Every control's occupied area must lie within the box's inner rectangle, and the failure
    // message names the control, its area and that rectangle.
    const QRect inner = Inner(box);
    for (const QWidget* control : controls)
        EXPECT_TRUE(inner.contains(Occupied(control)))
            << Describe(control) << " " << Describe(Occupied(control)) << " is not inside "
            << Describe(inner);
    // Each unordered pair is tested once, since j starts past i: the seven controls give 21
    // comparisons.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(Occupied(controls[i]).intersects(Occupied(controls[j])))
                << Describe(controls[i]) << " overlaps " << Describe(controls[j]);
    }
    // The address has room for its four fields; the box keeps clear of the tool buttons.
    EXPECT_GE(Address()->width(), Address()->minimumSizeHint().width());
    // The box's right edge must lie strictly left of the connect button's x, so the box ends
    // before the tool buttons begin.
    EXPECT_LT(box->geometry().right(), Control("connectButton")->x());
    ExpectLevel(Control("serialRadio"), Control("portSelector"));
    ExpectLevel(Control("ethernetRadio"), Control("deviceAddress"));
    ExpectLevel(Control("searchAddressesLabel"), Control("searchAddresses"));
    // Search addresses shows a range whole, and the device list stands below the box.
    const QWidget* where = Control("searchAddresses");
    // The width must hold a whole sample range, measured in the widget's own font.
    EXPECT_GE(where->width(),
              where->fontMetrics().horizontalAdvance(QStringLiteral("10.0.0.0/24")));
    EXPECT_GT(Control("listGroup")->y(), box->geometry().bottom());

    // A frame is drawn round the address, and the first digit keeps clear of it.
    Ipv4AddressEdit* address = Address();
    // grab renders the address widget into a pixmap, converted to an image so that single pixels
    // can be read.
    const QImage picture = address->grab().toImage();
    const QColor base = address->palette().color(QPalette::Base);
    const int middle = picture.height() / 2;
    // Each probe sits on an outer edge: left and right at mid-height, top at mid-width. A pixel
    // there in the plain Base colour means nothing was drawn at that edge.
    EXPECT_NE(picture.pixelColor(0, middle), base) << "no frame on the left";
    EXPECT_NE(picture.pixelColor(picture.width() - 1, middle), base) << "no frame on the right";
    EXPECT_NE(picture.pixelColor(picture.width() / 2, 0), base) << "no frame at the top";
    const QRect first = address->field(0)->geometry();
    // The first field must start at least 3 pixels from the left and 2 from the top, and its
    // bottom may reach height - 3: at height 24 it may end on row 21, leaving rows 22 and 23 free.
    EXPECT_GE(first.left(), 3);
    EXPECT_GE(first.top(), 2);
    EXPECT_LE(first.bottom(), address->height() - 3);
    // Fields 0 and 3 are the outermost of the four, so equal heights there show that both ends are
    // laid out alike.
    EXPECT_EQ(address->field(0)->height(), address->field(3)->height());
}

}  // namespace
}  // namespace tunewise::ui::test
