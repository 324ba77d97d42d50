// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <vector>

// What a DSP object hands a table display: a table of waves, rows of 400 samples from -1 to 1,
// and the flags through which the two sides signal each other. A table is never changed once
// published: a new one replaces it whole, so a display never reads one half written, freed, or
// shorter than its rows.
class WaveTableSource
{
public:
    using Table = std::vector<float>;
    static constexpr size_t rowLength = 400;

    // Not on the audio thread (it allocates and frees): replaces the table, whose rows are its
    // whole 400-sample runs, and raises the table flag.
    void publish(Table samples)
    {
        std::atomic_store(&current, std::shared_ptr<const Table>(std::make_shared<Table>(std::move(samples))));
        tableChanged.store(true);
    }

    // The table last published; null before the first.
    std::shared_ptr<const Table> table() const { return std::atomic_load(&current); }

    static size_t rowsIn(const Table& table) { return table.size() / rowLength; }

    // Raised by the DSP side when the table changed, taken by the display (read and lowered in one
    // step, so a raise in between is never lost).
    std::atomic<bool> tableChanged{false};
    // The table waveshaper's second flag: what the drawn wave depends on changed.
    std::atomic<bool> dataChanged{false};
    // The display's 2D/3D choice, written by its mode button, for the DSP side.
    std::atomic<bool> stackedMode{false};

private:
    std::shared_ptr<const Table> current;
};
