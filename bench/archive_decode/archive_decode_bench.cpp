// Archive decoding speed over a deterministic game-like corpus: LZ and
// Huffman decoders alone, whole files read from an archive preloaded and
// streamed, and zlib's inflate of the same files for comparison. Figures are
// bytes of decoded output per second.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/huffman_encoder.h"
#include "builder/lz_encoder.h"
#include "data/archive/archive_huffman_decoder.h"
#include "data/archive/archive_key_strings.h"
#include "data/archive/archive_lz_decoder.h"
#include "data/archive/archive_reader.h"
#include "data/archive/archive_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 16 MiB in optimised builds; a sanitizer Debug build (which CI runs once to
// see that it works) gets 1 MiB so its set-up stays short.
#ifdef NDEBUG
constexpr size_t kCorpusBytes = 16u << 20;
#else
constexpr size_t kCorpusBytes = 1u << 20;
#endif

// Writes v as four little-endian bytes.
void PutI32(Bytes& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Map-like: int32 cell arrays, mostly long runs of 100000 with scattered tiles.
Bytes MapFile(std::mt19937& rng, size_t size) {
  Bytes out;
  while (out.size() < size) {
    // Each run is 20 to 419 copies of 100000, followed by 0 to 23 tile values below 2000.
    int run = static_cast<int>(rng() % 400) + 20;
    for (int i = 0; i < run && out.size() < size; ++i) PutI32(out, 100000);
    int tiles = static_cast<int>(rng() % 24);
    for (int i = 0; i < tiles && out.size() < size; ++i) PutI32(out, static_cast<int32_t>(rng() % 2000));
  }
  // The loops stop once size is reached, but each value adds 4 bytes, so the output can pass size
  // by up to 3 bytes; resize trims it.
  out.resize(size);
  return out;
}

// Database-like: records of int32 fields and Shift-JIS or UTF-8 strings.
Bytes RecordFile(std::mt19937& rng, size_t size) {
  static const char* const kWords[] = {
      "\x83\x58\x83\x89\x83\x43\x83\x80", "\x83\x4c\x83\x83\x83\x89", "\x96\xbc\x91\x4f",  // Shift-JIS
      "\xe3\x82\xb9\xe3\x83\xa9\xe3\x82\xa4\xe3\x83\xa0", "\xe5\x89\xa3", "potion", "Hero", "Attack",
      "description of the item", "\xe7\xab\x9c"};
  Bytes out;
  while (out.size() < size) {
    for (int f = 0; f < 6; ++f) PutI32(out, static_cast<int32_t>(rng() % 1000));
    int words = static_cast<int>(rng() % 4) + 1;
    std::string text;
    for (int w = 0; w < words; ++w) text += std::string(kWords[rng() % 10]) + " ";
    // The length counts the text, with a space after each word, plus its terminating zero byte.
    PutI32(out, static_cast<int32_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }
  // The last record is cut at size, so a file may end in the middle of a record.
  out.resize(size);
  return out;
}

// Image-like: RGBA gradients with noise.
Bytes ImageFile(std::mt19937& rng, size_t size) {
  Bytes out(size);
  const size_t width = 256;
  for (size_t i = 0; i < size; ++i) {
    size_t px = i / 4;
    size_t x = px % width;
    size_t y = px / width;
    int channel = static_cast<int>(i % 4);
    // Rows are 256 pixels; for byte 5 (pixel 1, green) the base is 1 * 2 + 0 = 2, then noise of -3
    // to 3 is added; alpha is always 255.
    int base = channel == 3 ? 255 : static_cast<int>((x * (channel + 1) + y * 2) & 255);
    int noise = channel == 3 ? 0 : static_cast<int>(rng() % 7) - 3;
    out[i] = static_cast<uint8_t>((base + noise) & 255);
  }
  return out;
}

struct Corpus {
  std::vector<ArchiveSourceFile> files;
  std::vector<Bytes> lz;
  std::vector<Bytes> huffman;
  std::vector<Bytes> zlib;
  Bytes archive;
  std::string archivePath;
  size_t totalBytes = 0;

  Corpus() {
    // A fixed seed gives the same files on every run, so figures compare across runs.
    std::mt19937 rng(2024);
    size_t produced = 0;
    int index = 0;
    while (produced < kCorpusBytes) {
      // Files are 64 to 255 KiB; the last is clipped so the total equals kCorpusBytes exactly.
      size_t size = std::min<size_t>(kCorpusBytes - produced, (rng() % 192 + 64) * 1024);
      ArchiveSourceFile f;
      // The kind comes from the position in the corpus: in the 16 MiB build, a file starting at 7
      // MiB gives 7 * 10 / 16 = 4, a record file.
      size_t kind = produced * 10 / kCorpusBytes;  // 0-3 maps, 4-6 records, 7-9 images
      if (kind < 4) {
        f.path = "Data/MapData/Map" + std::to_string(index) + ".mps";
        f.bytes = MapFile(rng, size);
      } else if (kind < 7) {
        f.path = "Data/BasicData/DataBase" + std::to_string(index) + ".dat";
        f.bytes = RecordFile(rng, size);
      } else {
        f.path = "Data/Picture/Image" + std::to_string(index) + ".bin";
        f.bytes = ImageFile(rng, size);
      }
      produced += size;
      ++index;
      files.push_back(std::move(f));
    }
    for (const ArchiveSourceFile& f : files) {
      totalBytes += f.bytes.size();
      lz.push_back(LzEncode(f.bytes));
      huffman.push_back(HuffmanEncode(f.bytes));
      uLongf bound = compressBound(static_cast<uLong>(f.bytes.size()));
      Bytes z(bound);
      // Level 6 zlib data is kept for the inflate comparison.
      compress2(z.data(), &bound, f.bytes.data(), static_cast<uLong>(f.bytes.size()), 6);
      z.resize(bound);
      zlib.push_back(std::move(z));
    }
    // The archive gets default writer options, and its bytes are written to a unique temporary
    // file for the reading benchmarks.
    ArchivePackResult packed = PackArchive(files, ArchiveWriterOptions{});
    archive = std::move(packed.bytes);
    char path[] = "/tmp/vesk-bench-XXXXXX";
    int fd = mkstemp(path);
    // If the temporary file cannot be made, archivePath stays empty and the destructor deletes
    // nothing.
    if (fd >= 0) {
      if (write(fd, archive.data(), archive.size()) != static_cast<ssize_t>(archive.size())) std::perror("write");
      close(fd);
      archivePath = path;
    }
    size_t lzBytes = 0;
    size_t huffmanBytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      lzBytes += lz[i].size();
      huffmanBytes += huffman[i].size();
    }
    std::fprintf(stderr, "corpus: %zu files, %zu bytes; LZ %zu, Huffman %zu, archive %zu bytes\n", files.size(),
                 totalBytes, lzBytes, huffmanBytes, archive.size());
  }
  // Removes the temporary archive when the static corpus is destroyed at program exit.
  ~Corpus() {
    if (!archivePath.empty()) unlink(archivePath.c_str());
  }
};

Corpus& TheCorpus() {
  // Built on first use, so the first benchmark pays for building and encoding the corpus outside
  // its timed loop.
  static Corpus corpus;
  return corpus;
}

void BM_LzDecode(benchmark::State& state) {
  Corpus& c = TheCorpus();
  // Every file is at most 255 KiB, so resizing within the 1 MiB buffer never reallocates inside
  // the timed loop.
  Bytes out(1 << 20);
  for (auto _ : state) {
    for (size_t i = 0; i < c.files.size(); ++i) {
      out.resize(c.files[i].bytes.size());
      benchmark::DoNotOptimize(ArchiveLzDecode(c.lz[i].data(), c.lz[i].size(), out.data(), out.size()));
    }
  }
  // Throughput counts decoded output: the corpus's total original size once per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.totalBytes));
}

void BM_HuffmanDecode(benchmark::State& state) {
  Corpus& c = TheCorpus();
  Bytes out(1 << 20);
  for (auto _ : state) {
    for (size_t i = 0; i < c.files.size(); ++i) {
      out.resize(c.files[i].bytes.size());
      benchmark::DoNotOptimize(ArchiveHuffmanDecode(c.huffman[i].data(), c.huffman[i].size(), out.data(), out.size()));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.totalBytes));
}

void ReadEveryFile(benchmark::State& state, Archive& archive) {
  Corpus& c = TheCorpus();
  Bytes buffer(1 << 20);
  for (auto _ : state) {
    for (const ArchiveSourceFile& f : c.files) {
      ArchiveStream stream;
      // Each file is opened by its path inside the timed loop, so lookup, reading and closing are
      // all measured.
      if (ArchiveStreamOpen(stream, archive, f.path, false) != 0) {
        state.SkipWithError("file missing from the archive");
        return;
      }
      buffer.resize(f.bytes.size());
      // The buffer is sized to the file's original length, so one read asks for the whole file.
      benchmark::DoNotOptimize(ArchiveStreamRead(stream, buffer.data(), buffer.size()));
      ArchiveStreamClose(stream);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.totalBytes));
}

void BM_ReadArchivePreloaded(benchmark::State& state) {
  Corpus& c = TheCorpus();
  Archive archive;
  // This open keeps the archive in memory, read before timing starts; the streamed benchmark below
  // opens the same file without that.
  if (ArchiveOpenFromFileWithMemory(archive, c.archivePath, kArchiveKeyString, false) != 0) {
    state.SkipWithError(archive.error.c_str());
    return;
  }
  ReadEveryFile(state, archive);
}

void BM_ReadArchiveStreamed(benchmark::State& state) {
  Corpus& c = TheCorpus();
  Archive archive;
  if (ArchiveOpenFromFile(archive, c.archivePath, kArchiveKeyString) != 0) {
    state.SkipWithError(archive.error.c_str());
    return;
  }
  ReadEveryFile(state, archive);
}

void BM_ZlibInflate(benchmark::State& state) {
  Corpus& c = TheCorpus();
  Bytes out(1 << 20);
  for (auto _ : state) {
    for (size_t i = 0; i < c.files.size(); ++i) {
      // size carries the expected output length into uncompress and the actual length back out.
      uLongf size = static_cast<uLongf>(c.files[i].bytes.size());
      out.resize(size);
      benchmark::DoNotOptimize(uncompress(out.data(), &size, c.zlib[i].data(), static_cast<uLong>(c.zlib[i].size())));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.totalBytes));
}

// Each benchmark reports time per iteration, one pass over every file, in milliseconds.
BENCHMARK(BM_LzDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuffmanDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadArchivePreloaded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadArchiveStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the registered benchmarks.
BENCHMARK_MAIN();
