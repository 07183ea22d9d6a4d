// The process-wide identification state: the open project and its models.
#pragma once

namespace zyrak::ident {

struct IdentState {};

}  // namespace zyrak::ident
