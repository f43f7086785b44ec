// A compact, append-only list of text lines: all bytes in one buffer plus one offset per
// line. A million lines cost their bytes and eight more per line, instead of a string object
// and a heap block each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TPackedLines {
public:
    int Count() const { return static_cast<int>(Starts.size()) - 1; }
    bool Empty() const { return Starts.size() == 1; }

    // Line i (0-based); valid until the store changes.
    std::string_view operator[](int i) const
    {
        const std::size_t b = Starts[static_cast<std::size_t>(i)];
        const std::size_t e = Starts[static_cast<std::size_t>(i) + 1];
        return std::string_view(Data.data() + b, e - b);
    }

    void Add(std::string_view line)
    {
        Data.append(line);
        Starts.push_back(Data.size());
    }

    void Reserve(std::size_t lines, std::size_t bytes)
    {
        Starts.reserve(lines + 1);
        Data.reserve(bytes);
    }

    // Gives back the spare capacity left by growing, when there is much of it.
    void Compact()
    {
        if (Data.capacity() > Data.size() + Data.size() / 8)
            Data.shrink_to_fit();
        if (Starts.capacity() > Starts.size() + Starts.size() / 8)
            Starts.shrink_to_fit();
    }

    void Clear()
    {
        std::string().swap(Data);
        std::vector<std::size_t>(1, 0).swap(Starts);
    }

    std::size_t MemorySize() const
    {
        return Data.capacity() + Starts.capacity() * sizeof(std::size_t);
    }

private:
    std::string Data;
    std::vector<std::size_t> Starts = std::vector<std::size_t>(1, 0);
};
