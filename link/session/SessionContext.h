// What the sessions of one link manager share: the record they load and save, the run-time
// options, the session transcript, the deadline of the operation running now and the host
// InitSerial named. The link manager (link/CommTools.h) owns it; each session holds a
// reference and owns nothing of it.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "link/LinkHost.h"
#include "link/LinkOptions.h"
#include "link/LinkResult.h"
#include "link/LinkTexts.h"
#include "link/OperationDeadline.h"
#include "link/Transcript.h"
#include "link/TranscriptHost.h"
#include "link/codec/ProductIdentity.h"
#include "model/ProductDataStruct.h"

namespace tunewise {

struct SessionContext {
    SessionContext(ProductDataStruct& record, const LinkOptions& options);
    SessionContext(const SessionContext&) = delete;
    SessionContext& operator=(const SessionContext&) = delete;

    ProductDataStruct& record;
    const LinkOptions& options;
    // Declared before the host that writes to it; the sessions' threads are joined before
    // either goes.
    Transcript transcript;
    TranscriptHost transcriptHost{transcript};
    // transcriptHost, once InitSerial has named the owner; none before.
    LinkHost* host = nullptr;
    // The end of the connect or load running now (not of a save, which has its own).
    OperationDeadline deadline;

    // Shows once why the transcript's file could not be opened.
    void ReportTranscriptFailure(LinkHost& to);
    // An operation's time-out message, with the time limit on a second line when that ended it.
    std::string TimedOut(std::string_view message) const;
    // The operation's result, written to the transcript on its way to the caller.
    template <typename Result>
    Result Ended(std::string_view operation, Result result) {
        transcript.Note("end " + std::string(operation) + ": " + std::string(ResultName(result)));
        return result;
    }

    // Runs one connect or load under the operation time limit: `begin` (the operation's name
    // when empty) and the result go to the transcript.
    template <typename Run>
    auto Bounded(std::string_view operation, Run run, std::string_view begin = {}) {
        transcript.Note(begin.empty() ? "begin " + std::string(operation) : std::string(begin));
        const OperationBound bound(deadline, options.operationTimeLimit);
        return Ended(operation, run());
    }

  private:
    std::atomic<bool> transcriptFailureShown_{false};
};

// Checks that the tool configures the device the record names and, when it does not, shows
// the operator why in the link's words.
ProductIdentity ReportProductIdentity(const ProductDataStruct& record, LinkHost& host,
                                      const texts::ProductRefusalTexts& refusal);

}  // namespace tunewise
