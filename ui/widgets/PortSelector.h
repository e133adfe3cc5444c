// The serial port selector: a drop-down list whose entries are the port names the link
// manager takes ("None", "ttyS0", "/tmp/.../serial"). Every port is shown as its full device
// path; the closed box elides a long path in the middle, and the tooltip and the opened list
// show it whole. The entries' own texts stay what the link manager gave.
#pragma once

#include <QComboBox>

namespace tunewise::ui {

class PortSelector : public QComboBox {
    Q_OBJECT
  public:
    explicit PortSelector(QWidget* parent = nullptr);

    // How the entry `index` is shown: a bare port name as its path under /dev, "None" and
    // paths as they are.
    QString shownText(int index) const;
    // What the closed box shows of the selected entry at its present width.
    QString closedText() const;

    void showPopup() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect TextRect() const;
    void UpdateToolTip();
};

}  // namespace tunewise::ui
