/*
 * Holds the preview's fixed texts as compile-time constants and hands out views of them. The
 * drawing code splits each program line at its markers and colours the pieces, and it takes the
 * filler apart word by word, so both texts follow rules that the drawing relies on. Nothing is
 * allocated or changed here, and the views stay valid for the whole run.
 */
#include "engine/cli/theme_preview_sample.h"

#include <array>

namespace plinket::cli {

namespace {

// The letter after a '|' is the class and is not shown: "|ffizzbuzz" prints "fizzbuzz" in the
// colour of class f. The sample can therefore not show a '|' of its own. "\\n" is a backslash and
// an n on screen, not a line feed. The 21 entries fill the rows between two fixed rules and match
// the gutter's 21 numbers, so adding a line means changing the layout as well.
constexpr std::array<ThemeSampleLine, 21> kLines = {{
    {"", "|k#include|p |s<cstdio>"},
    {"", ""},
    {"", "|tauto|p |ffizzbuzz|p(|tint|p limit) |k->|p |tvoid|p {"},
    {"  ", "|kfor|p (|tint|p i |k=|p |n1|p; i |k<=|p limit; i|k++|p) {"},
    {"    ", "|kconst|p |tbool|p by_three |k=|p i |k%|p |n3|p |k==|p |n0|p;"},
    {"    ", "|kconst|p |tbool|p by_five |k=|p i |k%|p |n5|p |k==|p |n0|p;"},
    {"", ""},
    {"    ", "|kif|p (by_three |k&&|p by_five) {"},
    {"      ", "std::printf(|s\"FizzBuzz|e\\n|s\"|p);"},
    {"    ", "} |kelse|p |kif|p (by_three) {"},
    {"      ", "std::printf(|s\"Fizz|e\\n|s\"|p);"},
    {"    ", "} |kelse|p |kif|p (by_five) {"},
    {"      ", "std::printf(|s\"Buzz|e\\n|s\"|p);"},
    {"    ", "} |kelse|p {"},
    {"      ", "std::printf(|s\"%d|e\\n|s\"|p, i);"},
    {"    ", "}"},
    {"  ", "}"},
    {"", "}"},
    {"", "|tauto|p |fmain|p() |k->|p |tint|p {"},
    {"  ", "fizzbuzz(|n15|p);"},
    {"", "}"},
}};

// The pieces join into one string. The line feed at the end of a piece keeps its last word apart
// from the next piece's first; it does not break the line on screen, where words wrap to the
// pane's width. Some words get a text attribute, but just where they stand between blanks:
// "consectetur adipiscing" has a bold word, "consectetur, adipisci" has none. When the text runs
// out, drawing starts again at its first word.
constexpr std::string_view kFiller =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Praesent vitae lacus nec\n"
    "nulla pretium auctor sed at dui. Vivamus tempor odio et ipsum feugiat, a cursus\n"
    "enim pulvinar. Nunc vel erat sit amet magna faucibus dictum. Duis aute irure dolor\n"
    "in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur.\n"
    "Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt\n"
    "mollit anim id est laborum. Sed ut perspiciatis unde omnis iste natus error sit\n"
    "voluptatem accusantium doloremque laudantium, totam rem aperiam, eaque ipsa quae ab\n"
    "illo inventore veritatis et quasi architecto beatae vitae dicta sunt explicabo.\n"
    "Nemo enim ipsam voluptatem quia voluptas sit aspernatur aut odit aut fugit, sed\n"
    "quia consequuntur magni dolores eos qui ratione voluptatem sequi nesciunt. Neque\n"
    "porro quisquam est, qui dolorem ipsum quia dolor sit amet, consectetur, adipisci\n"
    "velit, sed quia non numquam eius modi tempora incidunt ut labore et dolore magnam\n"
    "aliquam quaerat voluptatem. Praesent ut enim ad minima veniam, quis nostrum\n"
    "exercitationem ullam corporis suscipit laboriosam, nisi ut aliquid ex ea commodi\n"
    "consequatur. Quis autem vel eum iure reprehenderit qui in ea voluptate velit esse\n"
    "quam nihil molestiae consequatur, vel illum qui dolorem eum fugiat quo voluptas\n"
    "nulla pariatur. At vero eos et accusamus et iusto odio dignissimos ducimus qui\n"
    "blanditiis praesentium voluptatum deleniti atque corrupti quos dolores et quas\n"
    "molestias excepturi sint occaecati cupiditate non provident, similique sunt in\n"
    "culpa qui officia deserunt mollitia animi, id est laborum et dolorum fuga. Et harum\n"
    "quidem rerum facilis est et expedita distinctio. Nam libero tempore, cum soluta\n"
    "nobis est eligendi optio cumque nihil impedit quo minus id quod maxime placeat\n"
    "facere possimus, omnis voluptas assumenda est, omnis dolor repellendus. Temporibus\n"
    "autem quibusdam et aut officiis debitis aut rerum necessitatibus saepe eveniet ut\n"
    "et voluptates repudiandae sint et molestiae non recusandae. Itaque earum rerum hic\n"
    "tenetur a sapiente delectus, ut aut reiciendis voluptatibus maiores alias\n"
    "consequatur aut perferendis doloribus asperiores repellat. Praesent auctor purus\n"
    "luctus enim egestas, ac scelerisque ante pulvinar. Donec ut rhoncus ex. Suspendisse\n"
    "ac rhoncus nisl, eu tempor urna. Curabitur vel bibendum lorem. Morbi convallis\n"
    "convallis diam sit amet lacinia. Aliquam in elementum tellus. Curabitur tempor\n"
    "quis eros tempus lacinia. Nam bibendum pellentesque quam a convallis. Sed ut\n"
    "vulputate nisi. Integer in felis sed leo vestibulum venenatis. Suspendisse quis\n"
    "arcu sem. Aenean feugiat ex eu vestibulum vestibulum. Morbi a eleifend magna. Nam\n"
    "metus lacus, porttitor eu mauris a, blandit ultrices nibh. Mauris sit amet magna\n"
    "non ligula vestibulum eleifend. Nulla varius volutpat turpis sed lacinia. Nam eget\n"
    "mi in purus lobortis eleifend. Sed nec ante dictum sem condimentum ullamcorper quis\n"
    "venenatis nisi. Proin vitae facilisis nisi, ac posuere leo. Nam pulvinar blandit\n"
    "erat vel dui hendrerit, at odio tincidunt elit consectetur in ipsum sodales.";

}  // namespace

// The span points at the static array, so callers may keep it but must not free it.
std::span<const ThemeSampleLine> theme_sample_lines() { return kLines; }

// Has no line feed after its last word, so a reader must take the end of the text as the end of a
// word too.
std::string_view theme_filler_text() { return kFiller; }

}  // namespace plinket::cli
