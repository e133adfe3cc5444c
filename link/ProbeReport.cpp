/*
 * Turns probe report entries into worded lines. Destination labels an entry by its kind, Summary
 * puts the send counts after that label, and ProbeReportText joins the summaries of a whole
 * report. Every text is taken through the caller's lookup.
 */
#include "link/ProbeReport.h"

#include "link/LinkTexts.h"

namespace tunewise {

std::string ProbeDestinationReport::Destination(TextLookup lookup) const {
    switch (kind) {
        case ProbeDestinationKind::Address:
            return address;
        case ProbeDestinationKind::Range:
            // The singular text is used only when the range stands for exactly one host; the count
            // goes in as a decimal string.
            return FillIn(lookup(hosts == 1 ? texts::kProbeRangeHost : texts::kProbeRangeHosts),
                          {address, std::to_string(hosts)});
        case ProbeDestinationKind::LimitedBroadcast:
            return FillIn(lookup(texts::kProbeLimitedBroadcast), {address});
        case ProbeDestinationKind::InterfaceBroadcast:
            break;
    }
    // InterfaceBroadcast leaves the switch and reaches this return, the only wording that names
    // the interface beside the address.
    return FillIn(lookup(texts::kProbeInterfaceBroadcast), {address, interfaceName});
}

std::string ProbeDestinationReport::Summary(TextLookup lookup) const {
    const std::string destination = Destination(lookup);
    // There are three cases: nothing refused; a single refused datagram with none taken; or any
    // other mix, which also names the first refused address and its reason.
    if (failed == 0)
        return FillIn(lookup(texts::kProbeSent), {destination, std::to_string(sent)});
    if (sent == 0 && failed == 1)
        return FillIn(lookup(texts::kProbeNotSent), {destination, firstFailure});
    return FillIn(lookup(texts::kProbePartlySent),
                  {destination, std::to_string(sent), std::to_string(failed), firstFailedAddress,
                   firstFailure});
}

std::string ProbeReportText(const std::vector<ProbeDestinationReport>& report, TextLookup lookup) {
    std::string text;
    for (const ProbeDestinationReport& entry : report)
        text += entry.Summary(lookup) + '\n';
    return text;
}

}  // namespace tunewise
