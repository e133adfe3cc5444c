// The link operations' host in the window. Posts reach the window's handler on the UI thread
// through a queued call (from any thread, never waiting); messages and the password question
// go to the window's prompts; a pause keeps the window painting and the posted messages
// flowing, while the operator's input waits until the operation has returned.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/LinkHost.h"

namespace tunewise::ui {

class Prompts;

class WindowLinkHost : public LinkHost {
  public:
    using Handler = std::function<void(LinkMessage, const LinkPayload&)>;

    // `window` receives the posts (dropped once it is gone) and owns the modal boxes.
    WindowLinkHost(QWidget& window, Prompts& prompts, Handler handler);

    void Post(LinkMessage message, LinkPayload payload = {}) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskPassword() override;
    void Pause(int milliseconds) override;
    // The link's messages are composed in the window's language.
    TextLookup Lookup() const override;

    // While `letThrough` answers true, a pause on the UI thread delivers the operator's input
    // too (the window refuses it with a sign) rather than holding it until the operation has
    // returned, when it would act late.
    void LetInputThrough(std::function<bool()> letThrough) { letThrough_ = std::move(letThrough); }

    // While a Held lives, the link's messages are kept instead of shown, for the window to
    // show them within its own message about the operation.
    class Held {
      public:
        explicit Held(WindowLinkHost& host) : host_(host) { host_.held_.emplace(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() { host_.held_.reset(); }
        // The messages kept so far, in the order the link gave them.
        std::vector<std::string> Take() { return std::exchange(*host_.held_, {}); }

      private:
        WindowLinkHost& host_;
    };

  private:
    QWidget* window_;  // not owned; outlives the host
    Prompts& prompts_;
    Handler handler_;
    std::function<bool()> letThrough_;
    std::optional<std::vector<std::string>> held_;  // while messages are held
};

}  // namespace tunewise::ui
