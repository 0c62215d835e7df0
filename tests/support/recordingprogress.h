// The application's progress indicator for one test, showing nowhere but in a record of what
// the status bar would have shown: each drawing of the bar with its label, position and total,
// and each time the bar was given back to the status bar (the last section ended).
#pragma once
#include "base/waittool.h"
#include "platform/scopedinstall.h"

#include <algorithm>
#include <string>
#include <vector>

class RecordingProgress : public WaitToolDisplay {
public:
    struct Shown {
        bool givenBack;  // the status bar shows its own contents again
        std::string label;
        int position, total;
    };

    RecordingProgress() : m_tool(this), m_installed(&m_tool) {}

    void Draw(const CStringA& label, int position, int total) override {
        shown.push_back({false, std::string(label.View()), position, total});
    }
    void Clear() override { shown.push_back({true, std::string(), 0, 0}); }

    WaitTool& Tool() { return m_tool; }
    // The drawings alone, in order.
    std::vector<Shown> Drawings() const {
        std::vector<Shown> drawn;
        for (const Shown& s : shown)
            if (!s.givenBack) drawn.push_back(s);
        return drawn;
    }
    // Each label drawn, once, in the order they first showed.
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const Shown& s : Drawings()) {
            bool known = false;
            for (const std::string& l : labels) known = known || l == s.label;
            if (!known) labels.push_back(s.label);
        }
        return labels;
    }
    // How often the bar went away; a job shown as one bar gives it back once, at its end.
    int GivenBack() const {
        int n = 0;
        for (const Shown& s : shown) n += s.givenBack ? 1 : 0;
        return n;
    }

    // The share of the bar a drawing fills, 0 to 1.
    static double Share(const Shown& s) {
        if (s.total <= 0) return 0;
        return std::clamp(static_cast<double>(s.position) / s.total, 0.0, 1.0);
    }
    // What keeps the record from being one bar per job (a job ends where the bar is given
    // back) that only moves forward, is labelled in every drawing and ends full; empty when
    // nothing does.
    std::string Faults() const {
        std::string faults;
        double last = 0;
        bool drawn = false;
        auto say = [&](const std::string& what) {
            if (faults.size() < 400) faults += what + "; ";
        };
        for (const Shown& s : shown) {
            if (s.givenBack) {
                if (drawn && last < 1) say("a job ended at " + std::to_string(last));
                last = 0;
                drawn = false;
                continue;
            }
            if (s.label.empty()) say("a drawing without a label");
            if (Share(s) < last)
                say("back from " + std::to_string(last) + " to " + std::to_string(Share(s)) +
                    " as \"" + s.label + "\"");
            last = std::max(last, Share(s));
            drawn = true;
        }
        return faults;
    }

    std::vector<Shown> shown;

private:
    WaitTool m_tool;
    ScopedInstall<WaitTool> m_installed;
};
