// The About box: the maker's logo, two notice lines and OK.
#pragma once

#include <QDialog>

namespace tunewise::ui {

class AboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDlg(QWidget* parent = nullptr);
};

}  // namespace tunewise::ui
