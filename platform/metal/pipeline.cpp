#include "platform/metal/pipeline.h"

#include "platform/metal/gl.h"

namespace orvane::metal {
namespace {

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
  return {1, GL_FLOAT, false};
}

void append_info_log(GLuint object, bool program, std::string* log) {
  if (log == nullptr) return;
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  if (length <= 1) return;
  std::string text(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  if (program) {
    glGetProgramInfoLog(object, length, &written, text.data());
  } else {
    glGetShaderInfoLog(object, length, &written, text.data());
  }
  text.resize(static_cast<size_t>(written));
  log->append(text);
}

GLuint compile_stage(GLenum stage, std::string_view source, std::string* log) {
  GLuint shader = glCreateShader(stage);
  if (shader == 0) return 0;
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
    }
  }
  // The program keeps what it needs; the stages go once it is linked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return program;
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
    glVertexArrayAttribBinding(vertex_array, attribute.location, 0);
  }
  glVertexArrayBindingDivisor(vertex_array, 0, 1);
}

}  // namespace

std::optional<Pipeline> pipeline_create(const PipelineDescriptor& descriptor, std::string* log) {
  Pipeline pipeline{.blending = descriptor.blending};
  pipeline.program = link_program(descriptor.vertex_source, descriptor.fragment_source, log);
  if (pipeline.program == 0) return std::nullopt;
  glCreateVertexArrays(1, &pipeline.vertex_array);
  if (pipeline.vertex_array == 0) {
    pipeline_release(pipeline);
    return std::nullopt;
  }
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
  if (pipeline.program != 0) glDeleteProgram(pipeline.program);
  pipeline = Pipeline{};
}

}  // namespace orvane::metal
