/*
 * Builds the context the sessions share, giving the transcript the options' path. It also provides
 * the messages the sessions share: the transcript's failure, shown once; a time-out text with the
 * limit added when the deadline ended the operation; and the product identity check with its
 * refusal message.
 */
#include "link/session/SessionContext.h"

namespace tunewise {

SessionContext::SessionContext(ProductDataStruct& record_, const LinkOptions& options_)
    : record(record_), options(options_), transcript(options_.transcriptPath) {}

void SessionContext::ReportTranscriptFailure(LinkHost& to) {
    // exchange lets only the first call that finds an error show it, even when calls come from
    // several threads.
    if (!transcript.Error().empty() && !transcriptFailureShown_.exchange(true))
        to.ShowMessage(to.Lookup()(texts::kTranscriptFailed) + "\n" + transcript.Error());
}

std::string SessionContext::TimedOut(std::string_view message) const {
    // Without a host the text goes through a default TextLookup.
    const TextLookup lookup = host != nullptr ? host->Lookup() : TextLookup{};
    std::string text = lookup(message);
    if (deadline.Passed())
        text += "\n" + texts::TimeLimitReached(deadline.Limit(), lookup);
    return text;
}

ProductIdentity ReportProductIdentity(const ProductDataStruct& record, LinkHost& host,
                                      const texts::ProductRefusalTexts& refusal) {
    const ProductIdentity identity = CheckProductIdentity(record);
    const TextLookup lookup = host.Lookup();
    switch (identity) {
        case ProductIdentity::Supported:
            break;
        case ProductIdentity::UnknownCompany:
            host.ShowMessage(lookup(refusal.unknownCompany));
            break;
        case ProductIdentity::UnknownProduct:
            host.ShowMessage(lookup(refusal.unknownProduct));
            break;
        case ProductIdentity::FirmwareNotSupported:
            // The unsupported-firmware message ends with the maker's web address.
            host.ShowMessage(lookup(refusal.firmwareNotSupported) +
                             std::string(settings::kMakerWebAddress));
            break;
    }
    return identity;
}

}  // namespace tunewise
