// SPDX-License-Identifier: MIT
// The network's HTML page and the data object its script draws.
#include "views/network_html.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tfo/network.h"
#include "tfo/network_read.h"
#include "tfo/network_review.h"

namespace tfo {
namespace {

// The browser page draws network_page_data's object with the HTML page's own
// script, so the two must be one object: the page's data block is it, byte
// for byte, for labels of markup and with or without a plan, and it can stand
// in a script element as it is.
TEST(NetworkHtml, PageDataIsTheHtmlPagesDataBlock) {
  NetworkRead read =
      read_network("s.txt", "</script><b>x FR_AMR 1\na&b\xe2\x80\xa8 HR_AMR 3\n", "l.txt",
                   "</script><b>x a&b\xe2\x80\xa8 2.5\na&b\xe2\x80\xa8 a&b\xe2\x80\xa8\n");
  ASSERT_TRUE(read);
  NetworkReport report = analyse_network(read.network);
  Plan plan = plan_network(read.network, {2, 1});
  for (const Plan* given : std::array<const Plan*, 2>{nullptr, &plan}) {
    std::string data = network_page_data("s.txt", "l.txt", read.network, report, given);
    ViewOutput page;
    put_html_network(page, "s.txt", "l.txt", read.network, report, given);
    const std::string open = "<script type=\"application/json\" id=\"network\">";
    EXPECT_NE(page.text.find(open + data + "</script>"), std::string::npos) << data;
    EXPECT_EQ(data.find_first_of("<>&"), std::string::npos) << data;
    EXPECT_EQ(data.find("\xe2\x80\xa8"), std::string::npos) << data;
    EXPECT_EQ(data.rfind("{\"heading\":\"network: s.txt, l.txt\",", 0), 0U) << data;
    EXPECT_EQ(data.find(",\"plan\":null}") != std::string::npos, given == nullptr) << data;
  }
}

// The page lists the plan by steps: each step's changes, calls and links,
// so that "show its links" of a step of several changes shows the link they
// make immediate together.
TEST(NetworkHtml, PageDataHasThePlansSteps) {
  NetworkRead read = read_network("s.txt",
                                  "p UMTS_AMR_2 x------- x----x-x 1 n\n"
                                  "q UMTS_AMR_2 -------x ---x-x-x 1 n\n"
                                  "x UMTS_AMR_2 x------- x----x-x 1 n\n"
                                  "y UMTS_AMR_2 ---x---- ---x-x-x 1 n\n",
                                  "l.txt", "x y 10\np q 20\n");
  ASSERT_TRUE(read);
  NetworkReport report = analyse_network(read.network);
  PlanOptions options{3, 1, 0};
  options.min_rate = 4750;
  Plan plan = plan_network(read.network, options);
  std::string data = network_page_data("s.txt", "l.txt", read.network, report, &plan);
  EXPECT_NE(data.find(",\"steps\":[{\"first\":0,\"count\":1,\"gained\":20,\"lost\":0,"
                      "\"rate_up\":0,\"rate_down\":0,\"made\":[1],\"broken\":[]},"
                      "{\"first\":1,\"count\":2,\"gained\":10,\"lost\":0,"
                      "\"rate_up\":0,\"rate_down\":0,\"made\":[0],\"broken\":[]}]}"),
            std::string::npos)
      << data;
}

}  // namespace
}  // namespace tfo
