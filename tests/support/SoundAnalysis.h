#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

namespace curbside::test {

/// What an ear would notice in a stretch of sound: how loud it is, its strongest pitch, when
/// notes start. Works on one channel (stereo is averaged) of 16-bit samples as floats, -1 to 1.
class SoundAnalysis {
  public:
    SoundAnalysis(std::vector<float> mono, int rate) : x_(std::move(mono)), rate_(rate) {}

    /// A WAV file, channels averaged; empty (rate 0) when it does not read.
    static SoundAnalysis load(const std::filesystem::path& file) {
        std::string error;
        auto pcm = WavFile::read(file, error);
        if (!pcm) return {{}, 0};
        return of(*pcm);
    }
    static SoundAnalysis of(const PcmSound& pcm) {
        std::vector<float> mono(pcm.frames());
        for (std::size_t i = 0; i < mono.size(); ++i) {
            float sum = 0;
            for (int c = 0; c < pcm.channels; ++c)
                sum += pcm.samples[i * std::size_t(pcm.channels) + std::size_t(c)];
            mono[i] = sum / float(pcm.channels) / 32768.0f;
        }
        return {std::move(mono), pcm.sampleRate};
    }

    int rate() const { return rate_; }
    double seconds() const { return rate_ ? double(x_.size()) / rate_ : 0; }
    const std::vector<float>& samples() const { return x_; }

    /// The stretch from `from` to `to` seconds (clamped to what there is).
    SoundAnalysis part(double from, double to) const {
        auto a = std::min(x_.size(), std::size_t(std::max(0.0, from) * rate_));
        auto b = std::min(x_.size(), std::size_t(std::max(0.0, to) * rate_));
        return {std::vector<float>(x_.begin() + long(a), x_.begin() + long(std::max(a, b))), rate_};
    }
    float peak() const {
        float p = 0;
        for (float v : x_)
            p = std::max(p, std::fabs(v));
        return p;
    }
    float rms() const {
        double s = 0;
        for (float v : x_)
            s += double(v) * v;
        return x_.empty() ? 0.0f : float(std::sqrt(s / double(x_.size())));
    }
    /// Amplitude of the component at `hz` (Goertzel over the whole stretch, Hann window).
    double level(double hz) const {
        const double w = 2 * std::numbers::pi * hz / rate_;
        const double c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        const double n = double(x_.size());
        for (std::size_t i = 0; i < x_.size(); ++i) {
            double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / n);
            double s0 = x_[i] * hann + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        return std::sqrt(std::max(0.0, power)) / (n / 4);
    }
    /// The strongest frequency between `lo` and `hi` Hz, in steps of `step` Hz.
    double strongest(double lo, double hi, double step = 1) const {
        double best = lo, bestLevel = -1;
        for (double f = lo; f <= hi; f += step)
            if (double l = level(f); l > bestLevel) {
                bestLevel = l;
                best = f;
            }
        return best;
    }
    /// Seconds at which a tone at `hz` starts: where its level over 10 ms windows rises past
    /// `threshold` after having been below it.
    std::vector<double> onsets(double hz, double threshold) const {
        std::vector<double> out;
        const std::size_t win = std::size_t(rate_ / 100);
        bool on = false;
        for (std::size_t at = 0; at + win <= x_.size(); at += win) {
            SoundAnalysis w({x_.begin() + long(at), x_.begin() + long(at + win)}, rate_);
            double l = w.level(hz);
            if (!on && l > threshold) out.push_back(double(at) / rate_);
            on = l > threshold * 0.5 ? (on || l > threshold) : false;
        }
        return out;
    }

  private:
    std::vector<float> x_;
    int rate_;
};

}  // namespace curbside::test
