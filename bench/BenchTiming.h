/*
 * Runs a step a set number of times, sorts the elapsed times and reports median, minimum and
 * maximum; print writes one aligned line per labelled result.
 */
#pragma once

// Timing helpers shared by the benchmarks: each figure is the median of several repetitions.
#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace vexlo::bench {

// All three figures are in milliseconds.
struct Figures {
    double median = 0;
    double min = 0;
    double max = 0;
};

// `setup` runs untimed before each repetition of `measured`.
inline Figures time(int repetitions, const std::function<void()> &measured,
                    const std::function<void()> &setup = {})
{
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        measured();
        // Nanoseconds over 1e6 give fractional milliseconds, e.g. 2,500,000 ns is 2.5 ms.
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    // With an even count the two middle values are averaged: sorted times 1, 2, 3, 9 give 2.5.
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.front(), ms.back()};
}

inline void print(const QString &what, int repetitions, const Figures &figures)
{
    // The label is padded to 52 columns so successive lines align; a longer label is not cut.
    QTextStream(stdout) << what.leftJustified(52) << QStringLiteral(" median %1 ms   (min %2, max %3, n=%4)\n")
                                                        .arg(figures.median, 0, 'f', 2)
                                                        .arg(figures.min, 0, 'f', 2)
                                                        .arg(figures.max, 0, 'f', 2)
                                                        .arg(repetitions);
}

} // namespace vexlo::bench
