// Test double of the capture engine: returns a scripted word and records requests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/error.h"
#include "main/platform/capture_engine.h"

namespace qv::fake {

class FakeCaptureEngine : public CaptureEngine {
public:
    std::u16string word;
    int failWith = 0;
    std::vector<CaptureRequest> requests;
    std::function<void()> duringCapture;  // runs inside Capture, e.g. a nested event
    MissingCaptureSources missing;

    CaptureResult Capture(const CaptureRequest& request) override {
        requests.push_back(request);
        if (duringCapture) duringCapture();
        if (failWith) raise(failWith);
        return CaptureResult{word};
    }
    MissingCaptureSources missingSources() const override { return missing; }
    void setRecognitionLanguages(const std::vector<std::string>& codes) override { languageCalls.push_back(codes); }
    std::vector<std::vector<std::string>> languageCalls;  // each call's codes, in order
};

}  // namespace qv::fake
