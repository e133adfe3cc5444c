// firmware (--image N | --file FILE): download a built-in image or an image file into a device
// whose boot loader is reached on --serial PORT, with a progress bar on standard error.
// The port is opened at the boot loader's speed without a configuration connection: a device
// in its boot loader does not answer the serial handshake.

#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <optional>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "cli/Command.h"
#include "cli/StopRequests.h"
#include "cli/Terminal.h"
#include "configfile/ConfigFileSource.h"
#include "link/FirmwareImageTable.h"
#include "model/ToolSettings.h"

namespace tunewise::cli {

namespace {

// How often the progress bar is drawn again while nothing else happens.
constexpr auto kRedraw = std::chrono::milliseconds(100);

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
        // A FIFO, a device or a folder is refused before it is opened for reading: opening
        // a FIFO waits for a writer, and a folder cannot be read as a file.
        if (const ConfigFileRead named =
                ReadConfigFileBytes(parsed.file, settings::kFirmwareFileMaxBytes);
            named.status == ConfigFileReadStatus::NotRegularFile) {
            context.host.ShowMessage(texts::FileRefusal(named));
            return kExitFailed;
        }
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
    // Ctrl-C (SIGTERM, SIGHUP) stops the download from here on (the prompt below tells an
    // operator it may come); the signal ends the wait below at once.
    const StopRequests stops;
    std::cerr << texts::PowerOnInstruction() << '\n';

    StopSignal finished;
    auto worker = std::async(std::launch::async, [&] {
        const FirmwareResult result = comm.DownloadFirmware(index);
        finished.Set();
        return result;
    });
    const bool terminal = StderrIsTerminal();
    bool stopping = false;
    while (!finished.IsSet()) {
        if (stopping) {
            // Asked again each pass: a stop that came before the download began is dropped.
            finished.WaitFor(std::chrono::milliseconds(1));
        } else {
            stops.WaitFor(finished, kRedraw);
        }
        if (stops.Requested() && !finished.IsSet()) {
            stopping = true;
            comm.StopFirmwareDownload();
        }
        if (terminal && comm.FirmwareBlocksSent() > 0)
            DrawProgress(comm.FirmwareBlocksSent(), comm.FirmwareBlocksTotal());
    }
    const FirmwareResult result = worker.get();  // the download has ended before the port closes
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
        PrintJson(context, "{\"result\": " + JsonString(texts::kUpdateSuccess) +
                               ", \"blocks\": " + std::to_string(comm.FirmwareBlocksTotal()) + "}");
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
