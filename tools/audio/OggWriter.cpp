/*
 * Feeds the samples in blocks of up to 1024 frames through the Vorbis encoder, gathers the packets
 * that come out into Ogg pages and appends those to the file. WritePage turns a short write into
 * an exception; the handler around the encoding loop catches it, closes the file and throws again
 * with the path. The three Vorbis headers go into the stream before any audio, since a decoder
 * cannot start without them.
 */
#include "audio/OggWriter.h"

#include "common/Files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

void WritePage(FILE* f, const ogg_page& page)
{
  if (std::fwrite(page.header, 1, page.header_len, f) != static_cast<size_t>(page.header_len) ||
      std::fwrite(page.body, 1, page.body_len, f) != static_cast<size_t>(page.body_len)) {
    throw std::runtime_error("write failed");
  }
}

} // namespace

void OggWriter::WriteChannels(const std::string& path, const std::vector<const std::vector<float>*>& channels, int rate,
                              float quality)
{
  if (channels.empty() || channels.size() > 2) {
    throw std::runtime_error("one or two channels for " + path);
  }
  const std::vector<float>& samples = *channels.front();
  Files::EnsureParent(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    throw std::runtime_error("cannot write " + path);
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, static_cast<long>(channels.size()), rate, quality) != 0) {
    vorbis_info_clear(&vi);
    std::fclose(f);
    throw std::runtime_error("vorbis encoder refused the settings for " + path);
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x50524153); // fixed serial: same input, same bytes
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  try {
    // Flush, unlike pageout, emits a page even when it is not full, so the headers get pages of
    // their own and audio starts on a fresh one.
    while (ogg_stream_flush(&os, &page) != 0) {
      WritePage(f, page);
    }
    const size_t chunk = 1024;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
      // 2500 samples are taken as 1024, 1024, 452 and then 0; the pass with 0 ends the stream, and
      // empty input starts with it.
      const size_t n = std::min(chunk, samples.size() - done);
      if (n == 0) {
        // A count of zero tells the encoder that the input is over, so it marks its last packet as
        // the end of the stream.
        vorbis_analysis_wrote(&vd, 0);
      } else {
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t c = 0; c < channels.size(); ++c) {
          for (size_t i = 0; i < n; ++i) {
            buffer[c][i] = std::clamp((*channels[c])[done + i], -1.0f, 1.0f);
          }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        done += n;
      }
      // One write may complete no block or several, so drain them all before feeding more.
      while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
          ogg_stream_packetin(&os, &packet);
          while (!eos && ogg_stream_pageout(&os, &page) != 0) {
            WritePage(f, page);
            eos = ogg_page_eos(&page) != 0;
          }
        }
      }
      if (n == 0 && !eos) {
        // Flush whatever is left once the encoder has seen the end.
        while (ogg_stream_flush(&os, &page) != 0) {
          WritePage(f, page);
          eos = eos || ogg_page_eos(&page) != 0;
        }
        eos = true;
      }
    }
  } catch (...) {
    std::fclose(f);
    throw std::runtime_error("cannot write " + path);
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Closing writes out what stdio still buffers, so a full disk may show only here.
  if (std::fclose(f) != 0) {
    throw std::runtime_error("cannot finish " + path);
  }
}
