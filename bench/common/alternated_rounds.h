#pragma once

// What every benchmark's comparison shares: measures taken in alternated rounds, ratios as the
// median of each round's ratio, and beside each ratio an A/A figure — the measured side against
// a second measure of itself in the same rounds — so that the noise of the machine is seen next
// to the figure. On a shared virtual machine one measure varies by a fifth; a device whose
// ratio does not stand clear of its A/A spread has shown nothing.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qm::bench {

// The least number of rounds behind any ratio a benchmark prints at full size.
constexpr int kLeastRounds = 7;

inline double MedianOf(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds taken by body.
template <typename Body>
double MillisecondsOf(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Named measures, each taken once per round, in an order that turns: every second round goes
// through the list backwards, and every pair of rounds starts one further along it. So no
// measure always follows the same other one (a slow spell, a cache warmed or emptied by the one
// before, weighs on every side alike), and a measure and its second copy, next to each other in
// the list, take turns at going first. A measure returns its cost (time, bytes), or a
// negative number when it failed, which ends the rounds.
class AlternatedRounds {
public:
    void add(std::string name, std::function<double()> measure) {
        m_measures.push_back({std::move(name), std::move(measure), {}});
    }

    // False when a measure failed.
    bool run(int rounds) {
        const size_t count = m_measures.size();
        for (int round = 0; round < rounds; ++round) {
            for (size_t k = 0; k < count; ++k) {
                const size_t step = static_cast<size_t>(round / 2);
                const size_t at = round % 2 == 0 ? k : count - 1 - k;
                Measure& measure = m_measures[(at + step) % count];
                const double value = measure.take();
                if (value < 0) {
                    std::fprintf(stderr, "benchmark measure %s failed\n", measure.name.c_str());
                    return false;
                }
                measure.values.push_back(value);
            }
        }
        return true;
    }

    // Records a value a measure found on the side (the undo of the run it timed, say) under
    // name, once per round, so that ratio() pairs it with the round's other values.
    void note(const std::string& name, double value) {
        for (Series& series : m_noted) {
            if (series.name == name) {
                series.values.push_back(value);
                return;
            }
        }
        m_noted.push_back({name, {value}});
    }

    // Every round's value of the named measure, in round order.
    const std::vector<double>& values(const std::string& name) const {
        for (const Measure& measure : m_measures) {
            if (measure.name == name)
                return measure.values;
        }
        for (const Series& series : m_noted) {
            if (series.name == name)
                return series.values;
        }
        static const std::vector<double> none;
        return none;
    }

    double median(const std::string& name) const { return MedianOf(values(name)); }

    // The median of each round's subject / baseline.
    double ratio(const std::string& subject, const std::string& baseline) const {
        const std::vector<double>& top = values(subject);
        const std::vector<double>& bottom = values(baseline);
        std::vector<double> ratios;
        for (size_t r = 0; r < top.size() && r < bottom.size(); ++r) {
            if (bottom[r] > 0)
                ratios.push_back(top[r] / bottom[r]);
        }
        return MedianOf(std::move(ratios));
    }

private:
    struct Measure {
        std::string name;
        std::function<double()> take;
        std::vector<double> values;
    };
    struct Series {
        std::string name;
        std::vector<double> values;
    };
    std::vector<Measure> m_measures;
    std::vector<Series> m_noted;
};

inline void PrintFigure(const std::string& name, double value, const char* unit) {
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

inline void PrintRatio(const std::string& name, double ratio) {
    std::printf("%s: %.3f\n", name.c_str(), ratio);
    std::fflush(stdout);
}

// Prints "name: ratio" of subject against baseline and "name_aa: ratio" of subjectAgain (the
// same code measured a second time in each round) against subject.
inline void PrintComparison(const AlternatedRounds& rounds, const std::string& name,
                            const std::string& subject, const std::string& subjectAgain,
                            const std::string& baseline) {
    PrintRatio(name, rounds.ratio(subject, baseline));
    PrintRatio(name + "_aa", rounds.ratio(subjectAgain, subject));
}

}  // namespace qm::bench
