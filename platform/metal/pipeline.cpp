/*
 * Builds pipelines by compiling two GLSL stages, linking them and pairing the program with a
 * vertex array that describes the instance records. On a context in the share group,
 * pipeline_create takes its program from one list guarded by a mutex, where both source texts are
 * the key and users are counted; on another context it links a program that the pipeline owns
 * alone. The choice is stored in the pipeline, and pipeline_release follows it to give the program
 * back to the list or delete it.
 */
#include "platform/metal/pipeline.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/metal/gl.h"

namespace orvane::metal {
namespace {

// How one attribute is fetched. `integer` picks the attribute call in describe_layout that passes
// integers on without conversion to float.
struct FormatLayout {
  GLint components;
  GLenum type;
  bool integer;
};

constexpr FormatLayout format_layout(VertexFormat format) {
  switch (format) {
    case VertexFormat::uchar:
      return {1, GL_UNSIGNED_BYTE, true};
    case VertexFormat::uchar4:
      return {4, GL_UNSIGNED_BYTE, true};
    case VertexFormat::ushort2:
      return {2, GL_UNSIGNED_SHORT, true};
    case VertexFormat::short2:
      return {2, GL_SHORT, true};
    case VertexFormat::uint2:
      return {2, GL_UNSIGNED_INT, true};
    case VertexFormat::float1:
      return {1, GL_FLOAT, false};
    case VertexFormat::float2:
      return {2, GL_FLOAT, false};
    case VertexFormat::float4:
      return {4, GL_FLOAT, false};
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new format lacks a case.
  return {1, GL_FLOAT, false};
}

// Adds to what `log` already holds, and does nothing for a null one. `program` says which kind of
// object is asked, since shaders and programs have separate queries.
void append_info_log(GLuint object, bool program, std::string* log) {
  if (log == nullptr) return;
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The length counts the terminating null, so 1 means an empty message.
  if (length <= 1) return;
  std::string text(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  if (program) {
    glGetProgramInfoLog(object, length, &written, text.data());
  } else {
    glGetShaderInfoLog(object, length, &written, text.data());
  }
  // `written` leaves the terminating null out: a length of 10 gives 9 characters, and the spare
  // one is cut off here.
  text.resize(static_cast<size_t>(written));
  log->append(text);
}

// Returns a shader that the caller must delete, or 0 with nothing left to free.
GLuint compile_stage(GLenum stage, std::string_view source, std::string* log) {
  GLuint shader = glCreateShader(stage);
  if (shader == 0) return 0;
  // A view need not end in a null, so the length goes along with the pointer.
  const GLchar* text = source.data();
  const auto length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    append_info_log(shader, false, log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns a program the caller owns, or 0 with both stages freed. When the vertex stage fails the
// fragment stage is not compiled, so the log gains only the vertex messages.
GLuint link_program(std::string_view vertex_source, std::string_view fragment_source, std::string* log) {
  GLuint vertex = compile_stage(GL_VERTEX_SHADER, vertex_source, log);
  if (vertex == 0) return 0;
  GLuint fragment = compile_stage(GL_FRAGMENT_SHADER, fragment_source, log);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  if (program != 0) {
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      append_info_log(program, true, log);
      glDeleteProgram(program);
      program = 0;
    } else {
      // A stage still attached lives as long as its program, with the
      // compiler's whole intermediate form of it.
      glDetachShader(program, vertex);
      glDetachShader(program, fragment);
    }
  }
  // The program keeps what it needs; the stages go once it is linked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return program;
}

// The share group's programs by their sources.
struct SharedProgram {
  std::string vertex_source;
  std::string fragment_source;
  GLuint program = 0;
  // Pipelines holding the program; at 0 it is linked but only kept for reuse.
  size_t users = 0;
};

struct SharedPrograms {
  // Held while a program of the group is linked: a surface asking for one
  // that another is linking waits for it instead of linking it again.
  std::mutex lock;
  // Entries without users stand in the order they became unused, oldest first;
  // release_shared_program relies on this to choose what to delete.
  std::vector<SharedProgram> programs;
};

SharedPrograms& shared_programs() {
  static auto* programs = new SharedPrograms;  // lives to the end: devices may be released during exit
  return *programs;
}

// Each successful call adds one user, to be given back with one release_shared_program. A hit
// leaves `log` untouched. A failed link is not recorded, so the same sources are compiled again
// when next asked for.
GLuint shared_program(std::string_view vertex_source, std::string_view fragment_source, std::string* log) {
  SharedPrograms& shared = shared_programs();
  std::lock_guard guard(shared.lock);
  auto found = std::find_if(shared.programs.begin(), shared.programs.end(), [&](const SharedProgram& entry) {
    return entry.vertex_source == vertex_source && entry.fragment_source == fragment_source;
  });
  if (found != shared.programs.end()) {
    ++found->users;
    return found->program;
  }
  const GLuint program = link_program(vertex_source, fragment_source, log);
  if (program != 0) {
    shared.programs.push_back({std::string(vertex_source), std::string(fragment_source), program, 1});
    // Before another context of the group uses it.
    glFlush();
  }
  return program;
}

// Beyond the few kept, the unused go, the longest unused first.
void release_shared_program(GLuint program) {
  SharedPrograms& shared = shared_programs();
  std::lock_guard guard(shared.lock);
  // The name is enough to search by, because program names are unique within a share group.
  auto found = std::find_if(shared.programs.begin(), shared.programs.end(),
                            [&](const SharedProgram& entry) { return entry.program == program; });
  if (found == shared.programs.end() || found->users == 0) return;
  // The last user's release moves the entry to the end, behind those unused for longer. With users
  // A 0, B 1, C 0, releasing B leaves A, C, B. From here `found` points at another entry.
  if (--found->users == 0) std::rotate(found, found + 1, shared.programs.end());
  auto unused = static_cast<size_t>(std::count_if(shared.programs.begin(), shared.programs.end(),
                                                  [](const SharedProgram& entry) { return entry.users == 0; }));
  // Skips entries in use and deletes from the front. With 16 kept, a 17th unused program makes the
  // loop delete one, the first unused entry.
  for (auto entry = shared.programs.begin(); unused > kKeptUnusedPrograms && entry != shared.programs.end();) {
    if (entry->users != 0) {
      ++entry;
      continue;
    }
    glDeleteProgram(entry->program);
    // erase returns the entry after the removed one, so this branch must not advance as well.
    entry = shared.programs.erase(entry);
    --unused;
  }
}

void describe_layout(GLuint vertex_array, const VertexLayout& layout) {
  for (const VertexAttribute& attribute : layout.attributes) {
    const FormatLayout format = format_layout(attribute.format);
    glEnableVertexArrayAttrib(vertex_array, attribute.location);
    if (format.integer) {
      glVertexArrayAttribIFormat(vertex_array, attribute.location, format.components, format.type,
                                 attribute.offset);
    } else {
      glVertexArrayAttribFormat(vertex_array, attribute.location, format.components, format.type, GL_FALSE,
                                attribute.offset);
    }
    // All attributes read from binding 0, the one render_pass_set_vertex_buffer fills.
    glVertexArrayAttribBinding(vertex_array, attribute.location, 0);
  }
  // A divisor of 1 moves to the next record once per instance; with 0 it would move per vertex.
  glVertexArrayBindingDivisor(vertex_array, 0, 1);
}

}  // namespace

void pipeline_compiler_release() { glReleaseShaderCompiler(); }

std::optional<Pipeline> pipeline_create(const PipelineDescriptor& descriptor, std::string* log) {
  Pipeline pipeline{.blending = descriptor.blending, .shared_program = device_current_is_grouped()};
  pipeline.program = pipeline.shared_program
                         ? shared_program(descriptor.vertex_source, descriptor.fragment_source, log)
                         : link_program(descriptor.vertex_source, descriptor.fragment_source, log);
  // From here on a failure adds nothing to `log`.
  if (pipeline.program == 0) return std::nullopt;
  glCreateVertexArrays(1, &pipeline.vertex_array);
  if (pipeline.vertex_array == 0) {
    // Also fit for a half-made pipeline: names still 0 are skipped and the program goes back the
    // way it came.
    pipeline_release(pipeline);
    return std::nullopt;
  }
  // Without a layout no attribute is enabled and the stride stays 0; such a vertex stage can work
  // from gl_VertexID alone.
  if (descriptor.layout) {
    describe_layout(pipeline.vertex_array, *descriptor.layout);
    pipeline.stride = descriptor.layout->stride;
  }
  if (glGetError() != GL_NO_ERROR) {
    pipeline_release(pipeline);
    return std::nullopt;
  }
  return pipeline;
}

void pipeline_release(Pipeline& pipeline) {
  if (pipeline.vertex_array != 0) glDeleteVertexArrays(1, &pipeline.vertex_array);
  if (pipeline.program != 0 && pipeline.shared_program) {
    release_shared_program(pipeline.program);
  } else if (pipeline.program != 0) {
    glDeleteProgram(pipeline.program);
  }
  // Clears the names, so releasing the same object again does nothing. A copy of it still holds
  // them and must not be released too.
  pipeline = Pipeline{};
}

}  // namespace orvane::metal
