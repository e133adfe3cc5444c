#include "link/session/SessionContext.h"

namespace tunewise {

SessionContext::SessionContext(ProductDataStruct& record_, const LinkOptions& options_)
    : record(record_), options(options_), transcript(options_.transcriptPath) {}

void SessionContext::ReportTranscriptFailure(LinkHost& to) {
    if (!transcript.Error().empty() && !transcriptFailureShown_.exchange(true))
        to.ShowMessage(std::string(texts::kTranscriptFailed) + "\n" + transcript.Error());
}

std::string SessionContext::TimedOut(std::string_view message) const {
    std::string text(message);
    if (deadline.Passed())
        text += "\n" + texts::TimeLimitReached(deadline.Limit());
    return text;
}

ProductIdentity ReportProductIdentity(const ProductDataStruct& record, LinkHost& host,
                                      const texts::ProductRefusalTexts& refusal) {
    const ProductIdentity identity = CheckProductIdentity(record);
    switch (identity) {
        case ProductIdentity::Supported:
            break;
        case ProductIdentity::UnknownCompany:
            host.ShowMessage(std::string(refusal.unknownCompany));
            break;
        case ProductIdentity::UnknownProduct:
            host.ShowMessage(std::string(refusal.unknownProduct));
            break;
        case ProductIdentity::FirmwareNotSupported:
            host.ShowMessage(std::string(refusal.firmwareNotSupported) +
                             std::string(settings::kMakerWebAddress));
            break;
    }
    return identity;
}

}  // namespace tunewise
