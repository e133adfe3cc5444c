// A push button that shows a picture instead of its caption: one picture per state
// (normal, pressed, focused, disabled), drawn at its own size, centred, and scaled down only
// when the button is smaller than the picture.
#pragma once

#include <QAbstractButton>
#include <QString>

namespace tunewise::ui {

struct PictureSet {
    QString normal, pressed, focused, disabled;  // picture names (ui/widgets/Pictures.h)
};

class PictureButton : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr QSize kPictureSize{44, 45};

    explicit PictureButton(const QString& caption, QWidget* parent = nullptr);

    // Loads the four pictures and repaints.
    void SetPictures(const PictureSet& pictures);
    const PictureSet& Pictures() const { return pictures_; }
    // The picture the button draws in its present state.
    QString CurrentPicture() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PictureSet pictures_;
};

}  // namespace tunewise::ui
