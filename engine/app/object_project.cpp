#include "engine/app/object_project.h"

#include "engine/app/session.h"
#include "engine/network/project_writer.h"

namespace sv {

Result<NetworkSettings> saveImageObjectsAsProject(const Session& session, const std::filesystem::path& path)
{
    NetworkSettings project = session.net;
    referenceObjectsFromImageObjects(session.objects(), project);
    if (Result<void> r = saveProject(path, project, session.current().ObjectPolarizerAngle, session.DecimalSeparator); !r)
        return fail(r.error());
    return project;
}

}  // namespace sv
