// firmware (--image N | --file FILE): download a built-in image or an image file into a device
// whose boot loader is reached on --serial PORT, with a progress bar on standard error.
// The port is opened at the boot loader's speed without a configuration connection: a device
// in its boot loader does not answer the serial handshake.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <optional>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "link/FirmwareImageTable.h"

namespace tunewise::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

struct FirmwareArgs {
    std::optional<int> image;
    std::string file;
};

void DrawProgress(std::uint32_t sent, std::uint32_t total) {
    constexpr int kWidth = 40;
    const std::uint32_t shown = total == 0 ? 0 : sent * kWidth / total;
    std::string bar(shown, '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r[%s] %3u%%  block %u/%u", bar.c_str(),
                 total == 0 ? 0u : sent * 100 / total, sent, total);
    std::fflush(stderr);
}

int RunFirmware(CliContext& context, const FirmwareArgs& parsed) {
    if (context.options.serialPort.empty() || !context.options.ip.empty())
        return UsageError(context, "firmware is downloaded over --serial PORT only");
    CommTools& comm = context.comm;
    int index = CommTools::kFirmwareFileImage;
    if (parsed.image) {
        index = *parsed.image;
        const unsigned version = GetImageVersion(index);
        std::fprintf(stderr, "Firmware v %2X.%02X, %u bytes\n", version >> 8, version & 0xFF,
                     GetImageLength(index));
    } else {
        std::string error;
        if (comm.LoadFirmwareFile(parsed.file, error) != FirmwareFileResult::Loaded) {
            context.host.ShowMessage(error);
            return kExitFailed;
        }
        std::cerr << "Firmware file " << TerminalText(parsed.file) << ", "
                  << comm.FirmwareFileLength() << " bytes\n";
    }
    if (comm.OpenSerialForFirmware(context.options.serialPort) != SerialOpenResult::Opened) {
        context.host.ShowMessage(std::string(comm.SerialPortMissing() ? texts::kSerialPortMissing
                                                                      : texts::kSerialPortInUse));
        if (!comm.SerialPortError().empty())
            context.host.ShowMessage(comm.SerialPortError());
        return kExitFailed;
    }
    std::cerr << "Turn ON the power of the product, or press the RESET button.\n";

    interrupted = 0;
    const auto previous = std::signal(SIGINT, OnInterrupt);
    auto worker = std::async(std::launch::async, [&] { return comm.DownloadFirmware(index); });
    const bool terminal = StderrIsTerminal();
    bool stopping = false;
    while (worker.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        // Made again each pass: a stop that came before the download began is dropped.
        if (interrupted != 0) {
            stopping = true;
            comm.StopFirmwareDownload();
        }
        if (terminal && comm.FirmwareBlocksSent() > 0)
            DrawProgress(comm.FirmwareBlocksSent(), comm.FirmwareBlocksTotal());
    }
    const FirmwareResult result = worker.get();  // the download has ended before the port closes
    std::signal(SIGINT, previous);
    comm.CloseSerialForFirmware();
    if (terminal && comm.FirmwareBlocksSent() > 0) {
        DrawProgress(result == FirmwareResult::Updated ? comm.FirmwareBlocksTotal()
                                                       : comm.FirmwareBlocksSent(),
                     comm.FirmwareBlocksTotal());
        std::cerr << '\n';
    }
    if (result != FirmwareResult::Updated) {
        context.host.ShowMessage(std::string(texts::kUpdateFail));
        if (stopping)
            context.host.ShowMessage("The download was stopped.");
        return kExitFailed;
    }
    context.host.ShowMessage(std::string(texts::kUpdateSuccess));
    if (context.options.json) {
        std::cout << "{\"result\": " << JsonString(texts::kUpdateSuccess)
                  << ", \"blocks\": " << comm.FirmwareBlocksTotal() << "}\n";
        context.jsonPrinted = true;
    }
    return kExitOk;
}

CommandFunction SetupFirmware(CLI::App& command) {
    auto args = std::make_shared<FirmwareArgs>();
    auto image = std::make_shared<int>(0);
    CLI::Option* imageOption =
        command.add_option("--image", *image, "a built-in image: 0 is the newest")
            ->check(CLI::Range(0, GetImageCount() - 1));
    CLI::Option* fileOption =
        command.add_option("--file", args->file, "an image file (1 byte to 512 KiB)");
    imageOption->excludes(fileOption);
    command.require_option(1, 1);
    return [args, image, imageOption](CliContext& context) {
        FirmwareArgs chosen = *args;
        if (imageOption->count() > 0)
            chosen.image = *image;
        return RunFirmware(context, chosen);
    };
}

const CommandRegistration kFirmware{
    "firmware",
    "serial only: download a built-in image (--image N) or an image file (--file FILE), with a "
    "progress bar",
    SetupFirmware};

}  // namespace

}  // namespace tunewise::cli
