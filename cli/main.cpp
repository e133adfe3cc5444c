#include <iostream>

#include "cli/Command.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

std::map<std::string, Command>& CommandTable() {
    static std::map<std::string, Command> table;
    return table;
}

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: tunewise-cli [options] COMMAND [ARGS]\n"
           "  --serial PORT           connect over this serial port (name or device path)\n"
           "  --ip ADDRESS            connect over Ethernet to this IPv4 address\n"
           "  --tcp-port N            TCP port of the device's configuration session (23)\n"
           "  --discovery-address A   probe destination (255.255.255.255 and each interface's)\n"
           "  --discovery-port N      probe port (55000)\n"
           "  --password-file FILE    device password from the file's first line; else\n"
           "                          $TUNEWISE_PASSWORD; else asked without echo\n"
           "  --device-codepage NAME  code page of the device's texts (CP1252)\n"
           "  --json                  machine-readable output\n"
           "commands:\n";
    for (const auto& [name, command] : CommandTable()) {
        out << "  " << command.usage << '\n';
    }
}

}  // namespace
}  // namespace tunewise::cli

int main(int argc, char** argv) {
    using namespace tunewise::cli;
    std::string error;
    const auto options = ParseCliOptions(argc, argv, error);
    if (!options) {
        std::cerr << "tunewise-cli: " << error << '\n';
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    if (options->command == "help") {
        PrintUsage(std::cout);
        return kExitOk;
    }
    if (!tunewise::DeviceText::IsKnownCodePage(options->deviceCodePage)) {
        std::cerr << "tunewise-cli: unknown code page " << options->deviceCodePage << '\n';
        return kExitUsage;
    }
    const auto it = CommandTable().find(options->command);
    if (it == CommandTable().end()) {
        std::cerr << "tunewise-cli: unknown command " << options->command << '\n';
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    auto record = std::make_unique<tunewise::ProductDataStruct>();
    auto comm = std::make_unique<tunewise::CommTools>(*record, options->link);
    CliHost host(options->passwordFile);
    comm->InitSerial(host);
    CliContext context{*options, *record, *comm, host};
    return it->second.run(context);
}
