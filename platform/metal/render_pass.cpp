/*
 * Carries out a pass directly as OpenGL state on the current context: begin binds the target's
 * framebuffer, the setters bind what the shaders read, draw issues the call and end unbinds.
 * RenderPass holds only pointers to its target and pipeline, so the pipeline must stay alive and
 * in place while draws use it. Blending and the buffer, texture and sampler bindings are left as
 * they are at the end.
 */
#include "platform/metal/render_pass.h"

#include "platform/metal/gl.h"

namespace orvane::metal {
namespace {

// Makes the framebuffer on the texture's first pass and stores it there for later ones.
bool ensure_framebuffer(Texture& target) {
  if (target.framebuffer != 0) return true;
  glCreateFramebuffers(1, &target.framebuffer);
  if (target.framebuffer == 0) return false;
  glNamedFramebufferTexture(target.framebuffer, GL_COLOR_ATTACHMENT0, target.name, 0);
  if (glCheckNamedFramebufferStatus(target.framebuffer, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &target.framebuffer);
    // Back to 0, or the next pass would take the deleted name for a ready framebuffer.
    target.framebuffer = 0;
    return false;
  }
  return true;
}

}  // namespace

std::optional<RenderPass> render_pass_begin(Texture& target, std::optional<ClearColor> clear,
                                            std::optional<TargetRows> rows) {
  if (target.name == 0 || !ensure_framebuffer(target)) return std::nullopt;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height));
  if (rows) {
    // The upper-left clip origin puts row 0 at window y 0.
    glEnable(GL_SCISSOR_TEST);
    // Rows 2 to 5 give y 2 and height 3, rows 2, 3 and 4. `bottom` must not be below `top`, as the
    // unsigned difference would wrap.
    glScissor(0, static_cast<GLint>(rows->top), static_cast<GLsizei>(target.width),
              static_cast<GLsizei>(rows->bottom - rows->top));
  }
  if (clear) {
    const GLfloat colour[4] = {static_cast<GLfloat>(clear->red), static_cast<GLfloat>(clear->green),
                               static_cast<GLfloat>(clear->blue), static_cast<GLfloat>(clear->alpha)};
    // Clearing obeys the scissor, so the rows must be set before this.
    glClearNamedFramebufferfv(target.framebuffer, GL_COLOR, 0, colour);
  }
  return RenderPass{.target = &target};
}

void render_pass_set_pipeline(RenderPass& pass, const Pipeline& pipeline) {
  pass.pipeline = &pipeline;
  glUseProgram(pipeline.program);
  glBindVertexArray(pipeline.vertex_array);
  if (pipeline.blending) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Source plus destination times one minus source alpha: premultiplied red (0.5, 0, 0, 0.5)
    // over opaque blue gives (0.5, 0, 0.5, 1).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

void render_pass_set_vertex_buffer(RenderPass& pass, const Buffer& buffer, size_t offset) {
  if (pass.pipeline == nullptr) return;
  // The binding is stored in this pipeline's vertex array, so after a switch to another pipeline
  // the buffer must be set again.
  glVertexArrayVertexBuffer(pass.pipeline->vertex_array, 0, buffer.name, static_cast<GLintptr>(offset),
                            static_cast<GLsizei>(pass.pipeline->stride));
}

void render_pass_set_uniform_buffer(RenderPass&, uint32_t index, const Buffer& buffer, size_t size) {
  glBindBufferRange(GL_UNIFORM_BUFFER, index, buffer.name, 0, static_cast<GLsizeiptr>(size));
}

void render_pass_set_storage_buffer(RenderPass&, uint32_t index, const Buffer& buffer, size_t size) {
  glBindBufferRange(GL_SHADER_STORAGE_BUFFER, index, buffer.name, 0, static_cast<GLsizeiptr>(size));
}

void render_pass_set_texture(RenderPass&, uint32_t unit, const Texture& texture) {
  glBindTextureUnit(unit, texture.name);
}

void render_pass_set_sampler(RenderPass&, uint32_t unit, const Sampler& sampler) {
  glBindSampler(unit, sampler.name);
}

void render_pass_draw(RenderPass& pass, Primitive primitive, uint32_t vertex_count, uint32_t instance_count,
                      uint32_t first_instance) {
  if (pass.pipeline == nullptr || vertex_count == 0 || instance_count == 0) return;
  const GLenum mode = primitive == Primitive::triangle_strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
  // Instance i reads record first_instance + i: 2 instances from 5 read records 5 and 6.
  // gl_InstanceID still counts from 0.
  glDrawArraysInstancedBaseInstance(mode, 0, static_cast<GLsizei>(vertex_count),
                                    static_cast<GLsizei>(instance_count), first_instance);
}

void render_pass_end(RenderPass& pass) {
  // Begin turns the scissor on but never off, so without this a later pass over the whole target
  // would keep these rows' limit.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  pass = RenderPass{};
}

}  // namespace orvane::metal
