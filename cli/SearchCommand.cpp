// search [--seconds S]: broadcast one probe and list the answers that arrive within S seconds,
// one line (or JSON object) per answer: address, model, description.
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "app/JsonText.h"
#include "cli/Command.h"
#include "link/codec/DeviceListRow.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

// Collects the answers the discovery receiver posts; everything else goes to the CLI's host.
class SearchHost : public LinkHost {
  public:
    explicit SearchHost(LinkHost& host) : host_(host) {}

    void Post(LinkMessage message, LinkPayload payload) override {
        if (const auto* device = std::get_if<FoundDevice>(&payload);
            device != nullptr && message == WM_DEVICE_FOUND) {
            {
                std::lock_guard lock(mutex_);
                found_.push_back(*device);
            }
            changed_.notify_all();
        }
    }
    void ShowMessage(const std::string& text) override { host_.ShowMessage(text); }
    std::optional<std::string> AskPassword() override { return host_.AskPassword(); }
    void Pause(int milliseconds) override { host_.Pause(milliseconds); }

    // Answers after the first `seen`, waiting until the deadline for at least one.
    std::vector<FoundDevice> NewAnswers(std::size_t seen,
                                        std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, deadline, [&] { return found_.size() > seen; });
        return std::vector<FoundDevice>(found_.begin() + static_cast<std::ptrdiff_t>(seen),
                                        found_.end());
    }

  private:
    LinkHost& host_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FoundDevice> found_;
};

bool ParseSeconds(const std::vector<std::string>& args, double& seconds, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--seconds" || i + 1 >= args.size()) {
            error = "search takes only --seconds S";
            return false;
        }
        std::size_t used = 0;
        try {
            seconds = std::stod(args[i + 1], &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != args[i + 1].size() || !(seconds > 0) || seconds > 3600) {
            error = "--seconds takes a number of seconds above 0 (at most 3600)";
            return false;
        }
        ++i;
    }
    return true;
}

int RunSearch(CliContext& context) {
    double seconds = 4.8;
    std::string error;
    if (!ParseSeconds(context.options.args, seconds, error)) {
        std::cerr << "tunewise-cli: " << error << '\n';
        return kExitUsage;
    }
    const DeviceText text(context.options.deviceCodePage);
    if (!text.IsKnown()) {
        std::cerr << "tunewise-cli: unknown device code page " << text.CodePage() << '\n';
        return kExitUsage;
    }
    SearchHost host(context.host);
    context.comm.StartDiscovery(host);
    if (context.comm.SendProbe() != ProbeResult::Sent) {
        std::cerr << "tunewise-cli: no probe could be sent: " << context.comm.ProbeError() << '\n';
        context.comm.StopDiscovery();
        return kExitFailed;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    std::size_t seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const FoundDevice& device : host.NewAnswers(seen, deadline)) {
            ++seen;
            const DeviceListRow row = DeviceListRow::From(device);
            const std::string model = text.ToUtf8(row.model);
            const std::string description = text.ToUtf8(row.description);
            if (context.options.json) {
                std::cout << "{\"address\": " << JsonString(row.address)
                          << ", \"model\": " << JsonString(model)
                          << ", \"description\": " << JsonString(description) << "}\n";
            } else {
                std::cout << row.address << '\t' << model << '\t' << description << '\n';
            }
            std::cout.flush();
        }
    }
    context.comm.StopDiscovery();
    if (seen == 0)
        std::cerr << "no device answered within " << seconds << " s\n";
    return kExitOk;
}

const CommandRegistration kSearch{
    "search", "search [--seconds S]    broadcast a probe, list the answers for S seconds (4.8)",
    RunSearch};

}  // namespace

}  // namespace tunewise::cli
