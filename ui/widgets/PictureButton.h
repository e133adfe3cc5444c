// A push button that shows a picture instead of its caption: one picture per state
// (normal, pressed, focused, disabled), drawn at its own size, centred, and scaled down only
// when the button is smaller than the picture. Each picture brings its own background, so it reads
// the same in any palette; the focus frame drawn over it takes the palette's colour that stands
// out from the picture where the frame runs (a dark palette's light text colour would vanish on
// a light picture).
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
    // The colour of the focus frame along `frame` over the picture drawn into `target`.
    QColor FocusColour(const QString& picture, const QRectF& target, const QRectF& frame) const;

    PictureSet pictures_;
};

}  // namespace tunewise::ui
